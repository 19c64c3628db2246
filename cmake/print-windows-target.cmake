# Prints what the scripts need of the Windows target, as the build itself has it (the toolchain
# file and cmake/SonavekWindowsRuntime.cmake), so none of it is written twice:
#   cmake -DWHAT=triplet -P print-windows-target.cmake       the compilers' target triplet
#   cmake -DWHAT=c-compiler -P print-windows-target.cmake    the C compiler
#   cmake -DWHAT=runtime-dlls -P print-windows-target.cmake  the compilers' runtime DLLs, one
#                                                            path a line
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SonavekWindowsRuntime.cmake)

if(WHAT STREQUAL "triplet")
    set(lines ${SONAVEK_MINGW_TRIPLET})
elseif(WHAT STREQUAL "c-compiler")
    set(lines ${CMAKE_C_COMPILER})
elseif(WHAT STREQUAL "runtime-dlls")
    sonavek_find_mingw_runtime(lines ${CMAKE_CXX_COMPILER} ${SONAVEK_MINGW_TRIPLET})
else()
    message(FATAL_ERROR "print-windows-target.cmake: WHAT is triplet, c-compiler or runtime-dlls")
endif()
foreach(line IN LISTS lines)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
endforeach()
