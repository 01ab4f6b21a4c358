# What `cmake --install` puts where: the game, its data under
# share/hungry-critter/, and what a desktop needs to list and start it.
set(HC_APP_ID com.example.HungryCritter)

install(TARGETS hungry-critter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(HC_DATA_DEST ${CMAKE_INSTALL_DATADIR}/hungry-critter)
install(FILES ${HC_ASSET_DIR}/items.json ${HC_ASSET_DIR}/settings.json DESTINATION ${HC_DATA_DEST})
install(DIRECTORY ${HC_ASSET_DIR}/timelines ${HC_ASSET_DIR}/pictures ${HC_ASSET_DIR}/icon
        DESTINATION ${HC_DATA_DEST} FILES_MATCHING PATTERN "*.json" PATTERN "*.svg")
if(TARGET hc_sounds)
  install(DIRECTORY ${HC_GENERATED_DIR}/sounds/ DESTINATION ${HC_DATA_DEST}/sounds FILES_MATCHING PATTERN "*.wav")
endif()

# The icon: the SVG as drawn, and PNGs made from it by the game's own rasteriser.
set(HC_ICON_SVG ${HC_ASSET_DIR}/icon/hungry-critter.svg)
add_executable(hc-svgpreview ${CMAKE_SOURCE_DIR}/tools/svgpreview/main.cpp)
target_link_libraries(hc-svgpreview PRIVATE PkgConfig::SDL2)
set(HC_ICON_PNGS)
foreach(size 16 24 32 48 64 128 256 512)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}/${HC_APP_ID}.png)
  math(EXPR scale_micro "${size} * 1000000 / 256")
  # The SVG is 256 units wide: a scale of size/256 gives size x size pixels.
  string(REGEX REPLACE "^0*([0-9]+)([0-9][0-9][0-9][0-9][0-9][0-9])$" "\\1.\\2" scale "0000000${scale_micro}")
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
    COMMAND hc-svgpreview --raw -s ${scale} ${HC_ICON_SVG} ${png}
    DEPENDS hc-svgpreview ${HC_ICON_SVG}
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND HC_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(hc_icons ALL DEPENDS ${HC_ICON_PNGS})
# Whatever builds the game builds all that an install takes.
add_dependencies(hungry-critter hc_icons)
install(FILES ${HC_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${HC_APP_ID}.svg)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${HC_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/hungry-critter.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${HC_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
