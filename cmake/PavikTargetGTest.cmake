# GoogleTest for a cross build: the host's libgtest.a is of the wrong processor, so the library
# is built here, with the target's compiler, from the sources that Debian's GoogleTest package
# installs. Gives the same GTest::gtest and GTest::gtest_main as find_package(GTest).
set(PAVIK_GTEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH
    "GoogleTest's sources (Debian's googletest package), built for the target")
if(NOT EXISTS ${PAVIK_GTEST_SOURCE_DIR}/src/gtest-all.cc)
  message(FATAL_ERROR "No GoogleTest sources in ${PAVIK_GTEST_SOURCE_DIR} (Debian: googletest)")
endif()
find_package(Threads REQUIRED)

add_library(pavik_target_gtest STATIC ${PAVIK_GTEST_SOURCE_DIR}/src/gtest-all.cc)
# The sources include their own headers relative to the source root; users see only include/.
target_include_directories(pavik_target_gtest SYSTEM PUBLIC ${PAVIK_GTEST_SOURCE_DIR}/include)
target_include_directories(pavik_target_gtest PRIVATE ${PAVIK_GTEST_SOURCE_DIR})
target_link_libraries(pavik_target_gtest PUBLIC Threads::Threads)

add_library(pavik_target_gtest_main STATIC ${PAVIK_GTEST_SOURCE_DIR}/src/gtest_main.cc)
target_link_libraries(pavik_target_gtest_main PUBLIC pavik_target_gtest)

add_library(GTest::gtest ALIAS pavik_target_gtest)
add_library(GTest::gtest_main ALIAS pavik_target_gtest_main)
