# The program's licence, read from LICENSE at the top of the source tree so that every text
# that states it (pavik-convert --version, the metainfo, the package's copyright file, the
# Windows programs and installer) says the same. Its copyright line must be PAVIK_COPYRIGHT,
# formed from the author's details in the top-level CMakeLists.txt; PAVIK_LICENSE_SPDX is the
# licence's SPDX identifier and PAVIK_LICENSE_TERMS its text after the copyright line.
set(PAVIK_LICENSE_FILE ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PAVIK_LICENSE_FILE})
file(STRINGS ${PAVIK_LICENSE_FILE} copyright LIMIT_COUNT 1 REGEX "^Copyright ")
if(NOT copyright STREQUAL PAVIK_COPYRIGHT)
  message(FATAL_ERROR "LICENSE's copyright line is \"${copyright}\", but the author's details in "
                      "CMakeLists.txt give \"${PAVIK_COPYRIGHT}\": correct one of them")
endif()
unset(copyright)
file(STRINGS ${PAVIK_LICENSE_FILE} heading LIMIT_COUNT 1)
if(NOT heading STREQUAL "MIT License")
  message(FATAL_ERROR "LICENSE is not the MIT licence (its heading is \"${heading}\"): update PavikLicense.cmake")
endif()
set(PAVIK_LICENSE_SPDX "MIT")
file(READ ${PAVIK_LICENSE_FILE} text)
string(FIND "${text}" "${PAVIK_COPYRIGHT}" at)
string(LENGTH "${PAVIK_COPYRIGHT}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${text}" ${at} -1 text)
string(STRIP "${text}" PAVIK_LICENSE_TERMS)
unset(text)
