# Writes the service worker with the page's files and their version, a
# digest of the files themselves: a build that changes any file is a new
# worker, and the browser takes the new files on the next visit.
#   cmake -DPAGE_DIR=... -DTEMPLATE=... -DOUTPUT=... -P StampWorker.cmake
file(STRINGS "${PAGE_DIR}/page-files.txt" names)
set(digests "")
# The names, with no blank in any, joined by blanks.
set(list "./")
foreach(name IN LISTS names)
  if(name STREQUAL "service-worker.js")
    continue()
  endif()
  file(SHA256 "${PAGE_DIR}/${name}" digest)
  string(APPEND digests "${name}:${digest}\n")
  string(APPEND list " ${name}")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 PAGE_VERSION)
set(PAGE_FILES "${list}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
