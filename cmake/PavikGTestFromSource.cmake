# GoogleTest for a cross target: built from the sources that Debian's libgtest-dev ships, with
# the target's own compiler, and offered under the names find_package(GTest) gives on the host.
set(PAVIK_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (libgtest-dev)")
if(NOT EXISTS ${PAVIK_GTEST_SOURCE_DIR}/googletest/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are not in ${PAVIK_GTEST_SOURCE_DIR}: install libgtest-dev")
endif()
if(NOT TARGET GTest::gtest)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(${PAVIK_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
if(NOT TARGET GTest::gtest_main)  # GoogleTest before 1.11 names no aliases itself
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
