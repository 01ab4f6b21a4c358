# Puts the page, its files and the build's output into one folder, and gives
# the service worker the list of what to keep for offline play, under a name
# that changes whenever any of it changes (so an update replaces the old copy).
file(REMOVE_RECURSE ${SITE_DIR})
file(MAKE_DIRECTORY ${SITE_DIR})
file(COPY ${SITE_SRC}/ DESTINATION ${SITE_DIR} PATTERN "sw.js.in" EXCLUDE)
file(COPY ${WORKER} DESTINATION ${SITE_DIR})
foreach(f hungry-critter.js hungry-critter.wasm hungry-critter.data hc-synth.js hc-synth.wasm)
  file(COPY ${BUILD_OUT}/${f} DESTINATION ${SITE_DIR})
endforeach()

# The install sheet's screenshots (scripts/web.sh makes them); only the
# install sheet shows them, so they are not kept for offline play.
if(EXISTS ${SHOTS}/title.png)
  file(COPY ${SHOTS}/ DESTINATION ${SITE_DIR}/screenshots FILES_MATCHING PATTERN "*.png")
else()
  message(WARNING "No screenshots in ${SHOTS}: scripts/web.sh makes them; the manifest names them")
endif()

file(GLOB_RECURSE files RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(FILTER files EXCLUDE REGEX "^screenshots/")
list(SORT files)
set(list "")
set(all "")
foreach(f ${files})
  file(SHA256 ${SITE_DIR}/${f} h)
  string(APPEND all "${f}:${h}\n")
  if(f STREQUAL "index.html")
    string(APPEND list "  './',\n")  # the page is opened by its folder's address too
  endif()
  string(APPEND list "  './${f}',\n")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 version)
set(HC_CACHE_VERSION ${version})
set(HC_CACHE_FILES ${list})
configure_file(${SITE_SRC}/sw.js.in ${SITE_DIR}/sw.js @ONLY)
