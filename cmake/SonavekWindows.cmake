# The libraries of the Windows adapters: libmpg123 (with libsyn123, which converts between
# formats) decodes, built as DLLs by scripts/windows-deps.sh and found on CMAKE_PREFIX_PATH;
# the rest is the system's own.
# Only there: the machine's own (Linux) libmpg123 must never be picked up.
set(sonavek_windows_only NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH PATHS ${CMAKE_PREFIX_PATH})
find_path(MPG123_INCLUDE_DIR mpg123.h PATH_SUFFIXES include ${sonavek_windows_only} REQUIRED)
find_library(MPG123_LIBRARY NAMES mpg123 PATH_SUFFIXES lib ${sonavek_windows_only} REQUIRED)
find_library(SYN123_LIBRARY NAMES syn123 PATH_SUFFIXES lib ${sonavek_windows_only} REQUIRED)
add_library(Mpg123::Mpg123 INTERFACE IMPORTED GLOBAL)
target_include_directories(Mpg123::Mpg123 INTERFACE ${MPG123_INCLUDE_DIR})
target_link_libraries(Mpg123::Mpg123 INTERFACE ${MPG123_LIBRARY} ${SYN123_LIBRARY})

# Unicode throughout: every system call takes wide-character paths and texts.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

function(sonavek_link_system_libraries target)
    target_link_libraries(${target} PRIVATE Mpg123::Mpg123)
    # The audio output and the mixer: COM and the audio devices' interfaces (WASAPI,
    # the endpoint volume).
    target_link_libraries(${target} PRIVATE ole32 uuid)
    # The keyboard hook and the window messages of the hot keys, and the session's news.
    target_link_libraries(${target} PRIVATE user32 wtsapi32)
    # The shell (links), COM for it, and the registry (System Information).
    target_link_libraries(${target} PRIVATE shell32 ole32 advapi32)
endfunction()
