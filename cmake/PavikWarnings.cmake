# The project's warning set, applied target by target so that third-party code keeps its own.
add_library(pavik_warnings INTERFACE)
target_compile_options(pavik_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
  -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2
  -Wimplicit-fallthrough
  $<$<BOOL:${PAVIK_WERROR}>:-Werror>)

# pavik_add_test(NAME name SOURCES files... LIBRARIES libs... [LABELS labels...])
# One GoogleTest executable, registered test by test with CTest, through the target's emulator
# in a cross build. The Windows build registers the executable as one test (each Wine start-up
# costs more than most tests); a build whose programs this machine cannot run leaves it out.
function(pavik_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBRARIES;LABELS" ${ARGN})
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main pavik_warnings)
  if(NOT WIN32)
    # Test by test, also under qemu (the listing runs through the emulator).
    gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${ARG_LABELS}")
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${ARG_LABELS}"
                         FIXTURES_REQUIRED "${PAVIK_WINE_SERVER_FIXTURE}")
  endif()
endfunction()
