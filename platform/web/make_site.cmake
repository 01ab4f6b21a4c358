# Puts the page, its files and the build's output into one folder, and gives
# the service worker the list of what to keep for offline play, each file with
# its digest, under a name that changes whenever any of it changes (so an
# update replaces the old copy).
file(REMOVE_RECURSE ${SITE_DIR})
file(MAKE_DIRECTORY ${SITE_DIR})
file(COPY ${SITE_SRC}/ DESTINATION ${SITE_DIR} PATTERN "sw.js.in" EXCLUDE)
file(COPY ${WORKER} DESTINATION ${SITE_DIR})
foreach(f hungry-critter.js hungry-critter.wasm hungry-critter.data)
  file(COPY ${BUILD_OUT}/${f} DESTINATION ${SITE_DIR})
endforeach()
foreach(f hc-synth.js hc-synth.wasm)
  file(COPY ${SYNTH_OUT}/${f} DESTINATION ${SITE_DIR})
endforeach()

# The install sheet's screenshots (scripts/web.sh makes them); only the
# install sheet shows them, so they are not kept for offline play.
if(EXISTS ${SHOTS}/title.png)
  file(COPY ${SHOTS}/ DESTINATION ${SITE_DIR}/screenshots FILES_MATCHING PATTERN "*.png")
else()
  message(WARNING "No screenshots in ${SHOTS}: scripts/web.sh makes them; the manifest names them")
endif()

# The page learns the sounds' version (a kept sound is used again only while
# the synthesiser and its score are unchanged) and the sizes of what the first
# frame waits for (its loading bar counts them).
file(GLOB scores ${SCORES_DIR}/*.score)
list(SORT scores)
set(sound_inputs "")
foreach(f ${SITE_DIR}/synth-worker.js ${SITE_DIR}/hc-synth.js ${SITE_DIR}/hc-synth.wasm ${scores})
  file(SHA256 ${f} h)
  get_filename_component(n ${f} NAME)
  string(APPEND sound_inputs "${n}:${h}\n")
endforeach()
string(SHA256 sounds "${sound_inputs}")
string(SUBSTRING ${sounds} 0 16 sounds)
set(sizes "")
foreach(f hungry-critter.js hungry-critter.wasm hungry-critter.data)
  file(SIZE ${SITE_DIR}/${f} n)
  string(APPEND sizes "\"${f}\":${n},")
endforeach()
string(REGEX REPLACE ",$" "" sizes "${sizes}")
file(READ ${SITE_DIR}/loader.js loader)
string(REPLACE "@HC_SOUNDS_VERSION@" "${sounds}" loader "${loader}")
string(REPLACE "@HC_DOWNLOAD_SIZES@" "{${sizes}}" loader "${loader}")
file(WRITE ${SITE_DIR}/loader.js "${loader}")

file(GLOB_RECURSE files RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(FILTER files EXCLUDE REGEX "^screenshots/")
list(SORT files)
set(list "")
set(all "")
foreach(f ${files})
  file(SHA256 ${SITE_DIR}/${f} h)
  string(APPEND all "${f}:${h}\n")
  if(f STREQUAL "index.html")
    string(APPEND list "  ['./', '${h}'],\n")  # the page is opened by its folder's address too
  endif()
  string(APPEND list "  ['./${f}', '${h}'],\n")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 version)
set(HC_CACHE_VERSION ${version})
set(HC_CACHE_FILES ${list})
configure_file(${SITE_SRC}/sw.js.in ${SITE_DIR}/sw.js @ONLY)
