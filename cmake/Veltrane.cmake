# Helpers shared by the module folders.

# veltrane_add_tests(<target> SOURCES <files...> LIBS <libs...>)
# One GoogleTest executable per module; every test runs with an offscreen Qt platform, a profile
# of its own process and the source tree at hand (see platform/testsupport/TestMain.cpp).
function(veltrane_add_tests target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} veltrane_testsupport GTest::gtest GTest::gmock
                          veltrane_testmain)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            TIMEOUT 300
            # The rest of the environment comes from PrepareTestEnvironment() in the test main.
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# veltrane_add_bench(<target> SOURCES <files...> LIBS <libs...>)
# A Google Benchmark executable. ctest runs it once, briefly, so that it keeps working; real
# measurements run it by hand from build/bench/.
function(veltrane_add_bench target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    add_test(NAME ${target}.smoke COMMAND ${target} --benchmark_min_time=0.001)
    set_tests_properties(${target}.smoke PROPERTIES LABELS bench TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELTRANE_INI=${CMAKE_BINARY_DIR}/bench/unset-profile.ini;VELTRANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
