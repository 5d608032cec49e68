# Windows on x86-64 with MinGW-w64: see mingw-w64.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PAVIK_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
