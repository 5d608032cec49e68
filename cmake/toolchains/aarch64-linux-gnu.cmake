# Cross build for aarch64-linux-gnu with Debian's cross compiler; the target's programs (tests
# included) run under qemu-user, with the target's libraries from /usr/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/pavik-debian-cross.cmake)
pavik_debian_cross(aarch64-linux-gnu aarch64)
