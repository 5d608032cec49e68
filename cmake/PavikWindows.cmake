# The Windows build (MinGW-w64, cmake/toolchains/mingw-*.cmake): no Qt; the Win32 front end,
# its resources and the installer are added by the top-level list. Where the build can run its
# own programs (64-bit, under Wine), every test program runs through tools/windows/wine-run in
# a Wine prefix of the build's own, initialised once for the whole build.
if(NOT WIN32)
  message(FATAL_ERROR "PavikWindows.cmake is for the Windows toolchains only")
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(PAVIK_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine/prefix)
  set(PAVIK_WINE_RUN ${CMAKE_SOURCE_DIR}/tools/windows/wine-run)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PAVIK_WINE_RUN} ${PAVIK_WINE_PREFIX})
  # Held (CTest RESOURCE_LOCK) by every test that reads or changes the prefix's regional
  # settings, so that no test sees another one's changes.
  set(PAVIK_WINE_SETTINGS_LOCK wine_regional_settings)
  # Required (CTest FIXTURES_REQUIRED) by every test that runs a program in the prefix: one
  # Wine server held for the prefix from before the first of them to after the last
  # (tools/windows/wine-run --hold), so that no program meets the server on its way out.
  set(PAVIK_WINE_SERVER_FIXTURE wine_server)
endif()
# Without an emulator (32-bit: this machine's kernel runs no 32-bit x86 code) the programs are
# only built and inspected.

find_program(PAVIK_OBJDUMP ${PAVIK_MINGW_TRIPLET}-objdump REQUIRED)
