# cmake -DSOURCE_DIR=<tree> -DFACTS_FILE=<file> "-DFACTS=<fact>|<fact>..." -P facts.cmake
#
# Each of the product's facts (the version, the application title, the application id, the
# icon sizes written as a list) is written in FACTS_FILE only: no other file of the tree holds
# it. A version is matched as a number on its own: a longer number that merely contains its
# digits does not count. Build folders (build/ and any folder holding a CMakeCache.txt), version-control
# data and pictures are not read.
if(NOT IS_DIRECTORY "${SOURCE_DIR}" OR NOT EXISTS "${FACTS_FILE}" OR "${FACTS}" STREQUAL "")
  message(FATAL_ERROR "facts.cmake: give SOURCE_DIR, FACTS_FILE and FACTS")
endif()

string(REPLACE "|" ";" FACTS "${FACTS}")
set(patterns)
foreach(fact IN LISTS FACTS)
  string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" pattern "${fact}")
  list(APPEND patterns "(^|[^0-9A-Za-z.])${pattern}($|[^0-9A-Za-z])")
endforeach()

# The tree's files, build folders left out.
set(files)
set(folders "${SOURCE_DIR}")
while(folders)
  list(POP_FRONT folders folder)
  file(GLOB entries LIST_DIRECTORIES true "${folder}/*" "${folder}/.[!.]*")
  foreach(entry IN LISTS entries)
    get_filename_component(name "${entry}" NAME)
    if(IS_DIRECTORY "${entry}")
      if(name STREQUAL ".git" OR (folder STREQUAL SOURCE_DIR AND name MATCHES "^build")
         OR EXISTS "${entry}/CMakeCache.txt")
        continue()
      endif()
      list(APPEND folders "${entry}")
    elseif(NOT name MATCHES "\\.(png|jpg|ico|deb|gz)$")
      list(APPEND files "${entry}")
    endif()
  endforeach()
endwhile()

get_filename_component(facts_file "${FACTS_FILE}" REALPATH)
file(RELATIVE_PATH facts_name "${SOURCE_DIR}" "${facts_file}")
set(faults 0)
foreach(file IN LISTS files)
  get_filename_component(real "${file}" REALPATH)
  if(real STREQUAL facts_file)
    continue()
  endif()
  file(READ "${file}" content)
  foreach(fact pattern IN ZIP_LISTS FACTS patterns)
    if(content MATCHES "${pattern}")
      file(RELATIVE_PATH where "${SOURCE_DIR}" "${file}")
      message(SEND_ERROR "${where} holds \"${fact}\", which is written in ${facts_name} only")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "facts.cmake: no file found under ${SOURCE_DIR}")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} copies of the product's facts outside ${facts_name}")
endif()
message(STATUS "facts: ${count} files, the product's facts only in ${facts_name}")
