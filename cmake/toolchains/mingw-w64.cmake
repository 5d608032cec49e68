# Cross-building for Windows with Debian's MinGW-w64 (posix threads); the
# files for each processor set PAVIK_MINGW_TRIPLET and CMAKE_SYSTEM_PROCESSOR, then include this.
# The C and C++ runtimes are linked statically, so each .exe runs alone with no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${PAVIK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PAVIK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PAVIK_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PAVIK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
