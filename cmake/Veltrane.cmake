# Helpers shared by the module folders.

# veltrane_add_tests(<target> SOURCES <files...> LIBS <libs...>)
# One GoogleTest executable per module; every test runs with an offscreen Qt platform, a fresh
# profile path and the source tree's shared reference data at hand.
function(veltrane_add_tests target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} veltrane_testsupport GTest::gtest GTest::gmock
                          GTest::gtest_main)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            TIMEOUT 300
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELTRANE_INI=${CMAKE_BINARY_DIR}/tests/unset-profile.ini;VELTRANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};VELTRANE_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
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
