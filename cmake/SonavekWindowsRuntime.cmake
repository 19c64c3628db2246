# The mingw-w64 compilers' own runtime: the DLLs every program they build loads (the C++
# library, libgcc and the threads library). The installer ships them beside the program; the
# scripts put their folders on wine's path (through cmake/print-windows-target.cmake).
set(SONAVEK_MINGW_RUNTIME_DLLS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)

# Sets out to the path of each runtime DLL: where the compiler finds it, else in the cross
# compilers' folders for triplet, the posix thread model's first.
function(sonavek_find_mingw_runtime out compiler triplet)
    set(paths "")
    foreach(dll IN LISTS SONAVEK_MINGW_RUNTIME_DLLS)
        execute_process(COMMAND ${compiler} -print-file-name=${dll}
            OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
            file(GLOB_RECURSE found /usr/lib/gcc/${triplet}/*posix/${dll} /usr/${triplet}/lib/${dll})
        endif()
        if(NOT found)
            message(FATAL_ERROR "no ${dll} of the ${triplet} compilers")
        endif()
        list(GET found 0 found)
        cmake_path(NORMAL_PATH found)
        list(APPEND paths "${found}")
    endforeach()
    set(${out} "${paths}" PARENT_SCOPE)
endfunction()
