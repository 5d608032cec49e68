# cmake -DSOURCE_DIR=<tree> -P layers.cmake
#
# The layers of the program, bottom up: a file may include a header of its own folder or of a
# folder below it, never one of a folder above it or beside it. Folders named on one line,
# separated by commas, stand beside each other: neither includes the other. Tests, fuzzers and
# benchmarks stand above every layer and are not checked. Every #include "folder/..." of a
# layer's sources is checked, generated headers such as product/product.h included.
set(layers
  "product"
  "core"
  "platform"
  "cli,shell,windows"
  "forms"
  "app")

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "layers.cmake: SOURCE_DIR \"${SOURCE_DIR}\" is not a folder")
endif()

set(rank 0)
set(all_folders)
foreach(line IN LISTS layers)
  string(REPLACE "," ";" folders "${line}")
  foreach(folder IN LISTS folders)
    set(rank_of_${folder} ${rank})
    list(APPEND all_folders ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(faults 0)
set(checked 0)
foreach(folder IN LISTS all_folders)
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.h.in"
       "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" target "${line}")
      if(target STREQUAL folder OR NOT DEFINED rank_of_${target})
        continue()
      endif()
      if(NOT rank_of_${target} LESS rank_of_${folder})
        file(RELATIVE_PATH where "${SOURCE_DIR}" "${source}")
        string(STRIP "${line}" line)
        message(SEND_ERROR "${where}: ${line}: ${folder}/ may not include from ${target}/, "
                           "which is not below it")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "layers.cmake: no source file found under ${SOURCE_DIR}")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) run against the layers")
endif()
message(STATUS "layers: ${checked} files, every include runs down")
