# Cross build for s390x-linux-gnu with Debian's cross compiler; the target's programs (tests
# included) run under qemu-user, with the target's libraries from /usr/s390x-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/pavik-debian-cross.cmake)
pavik_debian_cross(s390x-linux-gnu s390x)
