# Windows on 32-bit x86 with MinGW-w64: see mingw-w64.cmake.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PAVIK_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
