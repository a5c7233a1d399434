# Helpers shared by the module folders.

# Warnings as errors keep our own code clean, but optimising GCC also warns about code of the
# standard library it inlined into ours (restrict, stringop-overflow, array-bounds and the like,
# known false alarms that change from one compiler release to the next). Those stay warnings in
# optimised builds, so that no compiler version can stop a user's build.
if(VELTRANE_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-Wno-error=restrict;-Wno-error=stringop-overflow;-Wno-error=stringop-overread;-Wno-error=array-bounds;-Wno-error=maybe-uninitialized;-Wno-error=dangling-pointer;-Wno-error=free-nonheap-object;-Wno-error=use-after-free>")
endif()

# Unity builds: each target's files are compiled in batches, a batch one translation unit, so that
# the Qt, GoogleTest and standard library headers, which cost most of a file's compile time, are
# parsed once a batch rather than once a file. The files of a batch share one unit: a name a file
# keeps to itself (anonymous namespace, static) must not be used by another file of its target.
# -DVELTRANE_UNITY=OFF compiles file by file, for quicker rebuilds while editing one file.
option(VELTRANE_UNITY "Compile each target's files in batches (unity build)" ON)
if(VELTRANE_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
    # A test's fixture in an anonymous namespace is a base of the test's own class; inside a batch
    # GCC takes the included file for a header and warns of that.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-subobject-linkage)
    endif()
endif()

# Our shared libraries refuse undefined symbols when they link, except in the builds whose
# sanitizer runtime only the programs carry (clang links it into executables, not into shared
# libraries).
set(VELTRANE_NO_UNDEFINED -Wl,--no-undefined)
if(VELTRANE_FUZZ OR (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (VELTRANE_SANITIZE OR VELTRANE_TSAN)))
    set(VELTRANE_NO_UNDEFINED "")
endif()

# The sanitizer build's tests run with the suppressions of leaks inside system libraries (kept
# by those libraries until exit); leaks of our own code are still reported.
set(VELTRANE_SANITIZER_OPTIONS "")
if(VELTRANE_SANITIZE)
    set(VELTRANE_SANITIZER_OPTIONS
        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-system.supp:print_suppressions=0")
endif()
# The thread sanitizer build's tests check our own code only: the system libraries (Qt, GDAL,
# the C++ library) are not built with the sanitizer, which cannot see their own locks, so the
# memory they touch through the C library (Qt's thread pool drawing images, its posted events)
# is not checked (ignore_noninstrumented_modules); what still shows from them goes in
# tsan-system.supp. Any race in our own code fails its test.
if(VELTRANE_TSAN)
    set(VELTRANE_SANITIZER_OPTIONS
        "TSAN_OPTIONS=ignore_noninstrumented_modules=1:suppressions=${CMAKE_CURRENT_LIST_DIR}/tsan-system.supp:print_suppressions=0:second_deadlock_stack=1")
endif()
set(VELTRANE_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${VELTRANE_SANITIZER_OPTIONS})

# Test programs compile with line tables only and without optimisation, except in Debug builds:
# their own code runs once per test, the code they test is compiled with the build's flags in its
# library, and this halves what the test files cost the build.
# -fPIC for all of them alike (Qt asks it of those that use it), so that they can share the
# precompiled header below.
set(VELTRANE_TEST_COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O0;-g1>" -fPIC)

# Qt's test library without the folder macros it gives each target that links it
# (QT_TESTCASE_SOURCEDIR and QT_TESTCASE_BUILDDIR, for QFINDTESTDATA, which we do not use): they
# hold absolute paths, so every checkout compiled the test files differently.
add_library(veltrane_qttest INTERFACE)
target_include_directories(veltrane_qttest SYSTEM INTERFACE
    $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(veltrane_qttest INTERFACE QT_TESTLIB_LIB)
target_link_libraries(veltrane_qttest INTERFACE $<TARGET_FILE:Qt6::Test> Qt6::Core)

# One precompiled header for every test program: GoogleTest, GoogleMock and the standard headers
# the tests use, built once by veltrane_test_pch and taken by the others (REUSE_FROM). It holds no
# Qt header, so that the programs that use no Qt do not load it; it sees none of the macros that
# differ between test programs.
option(VELTRANE_PCH "Precompile the common headers of the test programs" ON)

# The sanitizer's options as test properties, in <out>. gtest_discover_tests passes its
# properties on as a flat list, so a property takes one value only: the options go in a property
# of their own.
function(veltrane_sanitizer_test_properties out)
    set(properties "")
    if(VELTRANE_SANITIZER_OPTIONS)
        string(REGEX REPLACE "^([A-Z_]+)=" "\\1=set:" option "${VELTRANE_SANITIZER_OPTIONS}")
        set(properties ENVIRONMENT_MODIFICATION "${option}")
    endif()
    set(${out} ${properties} PARENT_SCOPE)
endfunction()

# veltrane_add_tests(<target> [DESKTOP_LOCALE] SOURCES <files...> LIBS <libs...>)
# One GoogleTest executable per module; every test runs with an offscreen Qt platform, a profile
# of its own process and the source tree at hand (see platform/testsupport/TestMain.cpp).
# DESKTOP_LOCALE: the tests run in the environment a Finnish desktop session sets (a decimal
# comma), whatever the runner's own locale, rather than in the runner's.
function(veltrane_add_tests target)
    cmake_parse_arguments(ARG "DESKTOP_LOCALE" "" "SOURCES;LIBS" ${ARGN})
    list(TRANSFORM ARG_LIBS REPLACE "^Qt6::Test$" veltrane_qttest)
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} veltrane_testsupport GTest::gtest GTest::gmock
                          veltrane_testmain)
    target_compile_options(${target} PRIVATE ${VELTRANE_TEST_COMPILE_OPTIONS})
    if(VELTRANE_PCH)
        target_precompile_headers(${target} REUSE_FROM veltrane_test_pch)
    endif()
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    veltrane_sanitizer_test_properties(sanitizer_properties)
    # The rest of the environment comes from PrepareTestEnvironment() in the test main.
    set(environment "QT_QPA_PLATFORM=offscreen")
    if(ARG_DESKTOP_LOCALE)
        set(environment "VELTRANE_TEST_DESKTOP_LOCALE=fi_FI.UTF-8")
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            TIMEOUT 300
            ENVIRONMENT "${environment}"
            ${sanitizer_properties})
endfunction()

# veltrane_run_in_desktop_locale(<target>)
# Runs a test program's tests once more in the environment a Finnish desktop session sets (a
# decimal comma), taken at the program's start as a toolkit takes it for its host program
# (PrepareTestEnvironment): for the code of the shared libraries, which must not depend on the
# locale of the program that loads them. The tests are named <test>@fi_FI; ./build.sh test makes
# the locale where it is missing.
function(veltrane_run_in_desktop_locale target)
    veltrane_sanitizer_test_properties(sanitizer_properties)
    gtest_discover_tests(${target}
        TEST_SUFFIX "@fi_FI"
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            TIMEOUT 300
            LABELS desktop_locale
            ENVIRONMENT "VELTRANE_TEST_DESKTOP_LOCALE=fi_FI.UTF-8"
            ${sanitizer_properties})
endfunction()

# veltrane_add_bench(<target> SOURCES <files...> LIBS <libs...>)
# A Google Benchmark executable. ctest runs it once, briefly, so that it keeps working; real
# measurements run it by hand from build/bench/.
# The benchmarks' session runtime folder (where Qt would otherwise make one in the temporary
# folder), made owner-only as a session's is, and their configuration folder (where a desktop's
# platform theme or Qt would otherwise write into the home): made once with the build.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bench/runtime ${CMAKE_BINARY_DIR}/bench/config)
file(CHMOD ${CMAKE_BINARY_DIR}/bench/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(veltrane_add_bench target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    add_test(NAME ${target}.smoke COMMAND ${target} --benchmark_min_time=0.001)
    set_tests_properties(${target}.smoke PROPERTIES LABELS bench TIMEOUT 300
        ENVIRONMENT "${VELTRANE_TEST_ENVIRONMENT};VELTRANE_INI=${CMAKE_BINARY_DIR}/bench/unset-profile.ini;VELTRANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/bench/runtime;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/bench/config")
endfunction()

# Fuzz targets. With -DVELTRANE_FUZZ=ON (clang only: CXX=clang++) every module's fuzz/ targets
# are built, with the code they reach instrumented for libFuzzer and checked by the address and
# undefined-behaviour sanitizers; scripts/fuzz.sh builds and runs them. Off by default, and CI
# does not build them.
option(VELTRANE_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(VELTRANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VELTRANE_FUZZ needs clang: configure with CXX=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    add_custom_target(veltrane_fuzzers)
endif()

# veltrane_add_fuzzer(<target> SOURCES <files...> LIBS <libs...> SEEDS <files or folders...>)
# One libFuzzer program (build/fuzz/<target>) when VELTRANE_FUZZ is on, nothing otherwise. SEEDS,
# relative to the module folder, start its corpus; they are listed in build/fuzz/<target>.seeds.
function(veltrane_add_fuzzer target)
    if(NOT VELTRANE_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} veltrane_fuzzsupport)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    list(TRANSFORM ARG_SEEDS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    string(JOIN "\n" seeds ${ARG_SEEDS})
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${target}.seeds "${seeds}\n")
    add_dependencies(veltrane_fuzzers ${target})
endfunction()
