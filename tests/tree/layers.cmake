# cmake -DSOURCE_DIR=<tree> -P layers.cmake
#
# The layers of the program, bottom up: a file may include a header of its own folder or of a
# folder below it, never one of a folder above it or beside it. Folders named on one line,
# separated by commas, stand beside each other: neither includes the other. A layer may be a
# folder inside a folder (app/qt/shell); a file belongs to the longest layer its path begins
# with, and so does an include. The front ends are laid out alike: the lines with <front end>
# hold for each folder of app/, and no front end includes from another one; the command line
# counts as a front end of its own. Tests, fuzzers and benchmarks stand above every layer and
# are not checked. Every #include "folder/..." of a layer's sources is checked, generated
# headers such as product/product.h included.
set(layers
  "product"
  "core"
  "platform"
  "cli,forms"
  "app/<front end>/shell"
  "app/<front end>/forms"
  "app/<front end>")

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "layers.cmake: SOURCE_DIR \"${SOURCE_DIR}\" is not a folder")
endif()

file(GLOB front_ends LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/app" "${SOURCE_DIR}/app/*")
list(FILTER front_ends EXCLUDE REGEX "\\.")

set(rank 0)
set(all_folders)
foreach(line IN LISTS layers)
  string(REPLACE "," ";" folders "${line}")
  foreach(folder IN LISTS folders)
    set(expanded "${folder}")
    if(folder MATCHES "<front end>")
      set(expanded)
      foreach(front_end IN LISTS front_ends)
        string(REPLACE "<front end>" "${front_end}" one "${folder}")
        list(APPEND expanded "${one}")
      endforeach()
    endif()
    foreach(one IN LISTS expanded)
      set(rank_of_${one} ${rank})
      list(APPEND all_folders ${one})
    endforeach()
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# layer_of(path out): the longest layer that the path (relative to the tree) begins with, or
# empty.
function(layer_of path out)
  set(best "")
  foreach(folder IN LISTS all_folders)
    string(LENGTH "${folder}" length)
    string(LENGTH "${best}" best_length)
    string(FIND "${path}" "${folder}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best "${folder}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# front_end_of(folder out): the front end (the folder of app/, or cli) that a layer belongs to,
# or empty.
function(front_end_of folder out)
  set(front_end "")
  if(folder MATCHES "^app/([^/]+)")
    set(front_end "${CMAKE_MATCH_1}")
  elseif(folder STREQUAL "cli")
    set(front_end "cli")
  endif()
  set(${out} "${front_end}" PARENT_SCOPE)
endfunction()

set(faults 0)
set(checked 0)
set(roots)
foreach(folder IN LISTS all_folders)
  string(REGEX REPLACE "/.*" "" root "${folder}")
  list(APPEND roots "${root}")
endforeach()
list(REMOVE_DUPLICATES roots)
set(sources)
foreach(root IN LISTS roots)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${root}/*.h" "${SOURCE_DIR}/${root}/*.h.in" "${SOURCE_DIR}/${root}/*.cpp")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)
foreach(where IN LISTS sources)
  layer_of("${where}" folder)
  if(folder STREQUAL "")
    continue()
  endif()
  front_end_of("${folder}" own_front_end)
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SOURCE_DIR}/${where}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    layer_of("${header}" target)
    if(target STREQUAL folder OR target STREQUAL "")
      continue()
    endif()
    front_end_of("${target}" target_front_end)
    set(fault "")
    if(NOT own_front_end STREQUAL "" AND NOT target_front_end STREQUAL ""
       AND NOT target_front_end STREQUAL own_front_end)
      set(fault "another front end")
    elseif(NOT rank_of_${target} LESS rank_of_${folder})
      set(fault "not below it")
    endif()
    if(fault)
      string(STRIP "${line}" line)
      message(SEND_ERROR "${where}: ${line}: ${folder}/ may not include from ${target}/, "
                         "which is ${fault}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "layers.cmake: no source file found under ${SOURCE_DIR}")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) run against the layers")
endif()
message(STATUS "layers: ${checked} files, every include runs down")
