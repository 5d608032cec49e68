# What the three toolchain files share: Debian's cross compiler <triplet>-g++, the target's
# headers and libraries under /usr/<triplet> (the cross libc packages put them there), nothing
# found on the host by mistake, and qemu-<arch> -L /usr/<triplet> to run what is built, so
# that CTest runs the target's tests through the emulator.
macro(pavik_debian_cross triplet qemu_arch)
  set(CMAKE_C_COMPILER ${triplet}-gcc)
  set(CMAKE_CXX_COMPILER ${triplet}-g++)
  set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
  find_program(PAVIK_QEMU qemu-${qemu_arch} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PAVIK_QEMU} -L /usr/${triplet})
endmacro()
