# Installing and packaging. `cmake --install` puts the programs in bin and the documents and a
# manual page for each program (made from its --help by help2man, as Debian makes them) in share;
# the package target makes a Debian package of the same files with CPack, installing to /usr.
include(GNUInstallDirs)

set(SARVELIN_PROGRAMS sarvelin sarvelin-capture sarvelin-check sarvelin-preview sarvelin-showmaker
  sarvelin-convert sarvelin-font sarvelin-join sarvelin-web)
install(TARGETS ${SARVELIN_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The built-in show's content, as the content maker made it in the build folder (make content),
# where the programs look for it when the working folder does not hold it.
set(SARVELIN_SHOW_CONTENT ${CMAKE_BINARY_DIR}/show/data)
install(CODE "if(NOT EXISTS \"${SARVELIN_SHOW_CONTENT}/showmaker.stamp\")
  message(FATAL_ERROR \"the built-in show's content is not made in ${SARVELIN_SHOW_CONTENT} (make content)\")
endif()")
install(DIRECTORY ${SARVELIN_SHOW_CONTENT} DESTINATION ${CMAKE_INSTALL_DATADIR}/sarvelin/show
  PATTERN showmaker.stamp EXCLUDE)

# The desktop's entry, the icon at each size of the hicolor theme (frames of the show, made by
# scripts/desktop-icons.sh: make desktop-icons) and the AppStream metadata. The screenshot and the
# home page are where the project publishes them.
set(SARVELIN_HOMEPAGE "https://sarvelin.example.org/" CACHE STRING "the project's home page")
set(SARVELIN_SCREENSHOT_URL "https://sarvelin.example.org/show-sheet.png" CACHE STRING
    "where docs/show-sheet.png is published, for the AppStream metadata")
configure_file(packaging/org.sarvelin.sarvelin.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/org.sarvelin.sarvelin.metainfo.xml @ONLY)
install(FILES packaging/sarvelin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.sarvelin.sarvelin.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(CODE "if(NOT EXISTS \"${CMAKE_BINARY_DIR}/icons/256x256/apps/sarvelin.png\")
  message(FATAL_ERROR \"the icons are not made in ${CMAKE_BINARY_DIR}/icons (make desktop-icons)\")
endif()")
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The player built for the browser and its page (make web-player), from which sarvelin-web writes
# pages: installed when built (the package always has it: make package builds it).
set(SARVELIN_WEB_PLAYER ${PROJECT_SOURCE_DIR}/build-web/player/app CACHE PATH
    "the folder where the browser's player, sarvelin.js and sarvelin.wasm, is built")
set(web_files ${SARVELIN_WEB_PLAYER}/sarvelin.js ${SARVELIN_WEB_PLAYER}/sarvelin.wasm
  ${PROJECT_SOURCE_DIR}/app/web/page/index.html ${PROJECT_SOURCE_DIR}/app/web/page/page.css
  ${PROJECT_SOURCE_DIR}/app/web/page/page.js)
install(CODE "if(EXISTS \"${SARVELIN_WEB_PLAYER}/sarvelin.wasm\")
  file(INSTALL ${web_files} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/sarvelin/web\")
else()
  message(STATUS \"No web player in ${SARVELIN_WEB_PLAYER} (make web-player): sarvelin-web will ask for one\")
endif()")

# Debian's changelog of a native package, compressed without a time stamp.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -n -9 -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(package-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/script.md docs/lightwave.md docs/content.md docs/farm.md docs/show-sheet.png
  docs/show-timeline.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# Each page's name line: what the program is, in a few words.
set(sarvelin_summary "play a real-time 3D show")
set(sarvelin-capture_summary "record a show frame by frame as pictures, a video or its sound")
set(sarvelin-check_summary "list the problems of a show without playing it")
set(sarvelin-preview_summary "play a show with pause, seek, step and reload")
set(sarvelin-showmaker_summary "make the content of the built-in show or of the tour")
set(sarvelin-convert_summary "turn the models and scenes of current 3D tools into LightWave files")
set(sarvelin-font_summary "make a bitmap font and its keymap from a TrueType or OpenType font")
set(sarvelin-join_summary "join the parts of a capture made on many machines into one video")
set(sarvelin-web_summary "write a web page that plays a show in the browser")

find_program(SARVELIN_HELP2MAN help2man)
if(SARVELIN_HELP2MAN)
  set(pages)
  foreach(program IN LISTS SARVELIN_PROGRAMS)
    # Compressed as Debian's pages are, without a time stamp, so that the same program makes the
    # same page.
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${SARVELIN_HELP2MAN} --no-info --section 1 --name "${${program}_summary}"
              --output ${page} $<TARGET_FILE:${program}>
      COMMAND gzip -n -9 -f ${page}
      DEPENDS ${program}
      COMMENT "Writing the manual page of ${program}")
    list(APPEND pages ${page}.gz)
  endforeach()
  add_custom_target(man-pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no manual pages (scripts/install-deps.sh installs it)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sarvelin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D demo player for shows of LightWave scenes, pictures and music")
# Debian's extended description: lines of at most 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "sarvelin plays scripted audio-visual shows: LightWave scenes and objects with"
  "lights, fog and lens flares, pictures, text, fades and music on a clock of 20"
  "ticks a second, in a window, full screen or headless. It comes with a show of"
  "its own. The tools record a show to video, check it, preview it, convert"
  "models of today's 3D tools and write a web page that plays a show in the"
  "browser.")
set(CPACK_PACKAGE_CONTACT "the sarvelin developers <maintainers@users.noreply.c-seed-155d6070.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The libraries the programs link come from dpkg-shlibdeps; the drivers and the font they open at
# run time are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libegl-mesa0, fonts-liberation2")
include(CPack)
