# Writes the page's service worker (sw.js) into the page folder: the version is a digest of every
# file the page serves, so each build that changes any file gets a cache of its own, and each file
# the worker keeps comes with its own digest, for the worker to check what it stores.
#   cmake -DPAGE_DIR=<page folder> -DTEMPLATE=<sw.js> -P stamp_sw.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT PAGE_DIR OR NOT TEMPLATE)
  message(FATAL_ERROR "stamp_sw.cmake needs -DPAGE_DIR=... and -DTEMPLATE=...")
endif()
file(GLOB_RECURSE files RELATIVE "${PAGE_DIR}" "${PAGE_DIR}/*")
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digests "")
set(BRISEL_PAGE_FILES "")
foreach(file IN LISTS files)
  file(SHA256 "${PAGE_DIR}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  # The icons are the browser's, for the home screen (fetched by it when the page is installed),
  # not the game's: kept out of the cache, they keep a first visit's download within 4 MB.
  if(file MATCHES "^app/icons/")
    continue()
  endif()
  if(BRISEL_PAGE_FILES)
    string(APPEND BRISEL_PAGE_FILES ", ")
  endif()
  string(APPEND BRISEL_PAGE_FILES "'${file}': '${digest}'")
endforeach()
if(NOT "index.html" IN_LIST files)
  message(FATAL_ERROR "stamp_sw.cmake: no index.html in ${PAGE_DIR}")
endif()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 BRISEL_PAGE_VERSION)
configure_file("${TEMPLATE}" "${PAGE_DIR}/sw.js" @ONLY)
