# cmake -DTEMPLATE=sw.js.in -DOUTPUT=<folder>/sw.js -DFOLDER=<folder> "-DFILES=a;b..." -P
#       service_worker.cmake
#
# Writes the page's service worker with the list of the files it caches (FILES, relative to the
# page's FOLDER, which must all be there) and a cache name made from their contents, so that
# each build that changes one gets a cache of its own and the old one is dropped.
set(files ${FILES})
set(digests "")
set(quoted "\"./\"")
foreach(name IN LISTS files)
  if(NOT EXISTS "${FOLDER}/${name}")
    message(FATAL_ERROR "service_worker.cmake: the page has no ${name}")
  endif()
  file(SHA256 "${FOLDER}/${name}" digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND quoted ", \"${name}\"")
endforeach()
string(SHA256 all "${digests}")
string(SUBSTRING "${all}" 0 16 version)
set(PAVIK_WEB_CACHE "pavik-${version}")
set(PAVIK_WEB_FILES "${quoted}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
