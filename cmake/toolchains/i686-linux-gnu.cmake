# Cross build for i686-linux-gnu with Debian's cross compiler; the target's programs (tests
# included) run under qemu-user, with the target's libraries from /usr/i686-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/pavik-debian-cross.cmake)
pavik_debian_cross(i686-linux-gnu i386)
