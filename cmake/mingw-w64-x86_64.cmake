# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# C++ threads need). Libraries and headers come only from the prefixes given in
# CMAKE_PREFIX_PATH / CMAKE_FIND_ROOT_PATH (the Windows Qt and libmpg123 that
# scripts/windows-deps.sh builds), never from the machine's Linux ones; programs from the
# machine (moc, rcc and the other host tools).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SONAVEK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SONAVEK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SONAVEK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SONAVEK_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SONAVEK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
