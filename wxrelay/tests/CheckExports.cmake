# Fails unless the shared library LIBRARY defines exactly the eight cvn_ functions in its
# dynamic symbol table. Run with: cmake -DNM=<nm> -DLIBRARY=<libwxrelay.so> -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(names)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^.* " "" name "${line}")
    list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected cvn_ConnectionSettings cvn_DownloadedFiles cvn_GetFiles cvn_InitConnection
             cvn_Register cvn_ScheduleFile cvn_Totals cvn_ZLXHtmlHelp)
if(NOT names STREQUAL expected)
    message(FATAL_ERROR "exported: ${names}; expected: ${expected}")
endif()
message(STATUS "exported: ${names}")
