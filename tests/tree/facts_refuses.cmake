# cmake -DVERSION=<version> -DWORK=<scratch folder> -DCHECK=<facts.cmake> -P facts_refuses.cmake
#
# The facts check on a scratch tree: it passes while the version stands in the facts file and
# as part of longer numbers only, and fails once a copy of the version is planted in another
# file.
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/CMakeLists.txt" "project(Scratch VERSION ${VERSION})\n")
file(WRITE "${WORK}/src/amounts.txt" "1${VERSION}5\nx${VERSION}\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -DFACTS_FILE=${WORK}/CMakeLists.txt
                        -DFACTS=${VERSION} -P ${CHECK}
                RESULT_VARIABLE clean_status OUTPUT_VARIABLE clean_output ERROR_VARIABLE clean_output)
if(NOT clean_status EQUAL 0)
  message(FATAL_ERROR "the clean scratch tree is refused:\n${clean_output}")
endif()

file(WRITE "${WORK}/src/about.txt" "Scratch ${VERSION}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -DFACTS_FILE=${WORK}/CMakeLists.txt
                        -DFACTS=${VERSION} -P ${CHECK}
                RESULT_VARIABLE planted_status OUTPUT_VARIABLE planted_output ERROR_VARIABLE planted_output)
if(planted_status EQUAL 0 OR NOT planted_output MATCHES "src/about\\.txt holds")
  message(FATAL_ERROR "the planted copy in src/about.txt is not found:\n${planted_output}")
endif()
if(planted_output MATCHES "amounts\\.txt")
  message(FATAL_ERROR "longer numbers are taken for the version:\n${planted_output}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "facts check: refuses the planted copy, passes the clean tree")
