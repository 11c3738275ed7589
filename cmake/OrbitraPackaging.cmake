# A Debian package from the install rules:
#   cmake --build build/release && (cd build/release && cpack -G DEB)
# gives build/release/orbitra_<version>_<arch>.deb. The library dependencies come from
# dpkg-shlibdeps (dpkg-dev); the packages named below are those it cannot see in the executables.
if(NOT WIN32)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orbitra)
  # The package's history, newest first, in Debian's changelog format: a new version gets its entry
  # here (the install test checks that the newest entry is PROJECT_VERSION). Compressed with -n, so
  # builds repeat.
  find_program(ORBITRA_GZIP gzip REQUIRED)
  set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/packaging/changelog.in ${changelog} @ONLY)
  add_custom_command(
    OUTPUT ${changelog}.gz
    COMMAND ${ORBITRA_GZIP} -9 -n -c ${changelog} > ${changelog}.gz
    DEPENDS ${changelog}
    VERBATIM)
  add_custom_target(orbitra_changelog ALL DEPENDS ${changelog}.gz)
  install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orbitra)
endif()

set(CPACK_PACKAGE_NAME orbitra)
set(CPACK_PACKAGE_VENDOR "Orbitra developers")
set(CPACK_PACKAGE_CONTACT "Orbitra developers <${ORBITRA_FEEDBACK_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray companion for the space game Evochron Legacy SE")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ORBITRA_MAKER_SITE}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": Debian keeps that section for the games themselves (in /usr/games).
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the SVG icon engine and image plugins at run time: they draw every icon. They come with
# libqt6svg6, which dpkg-shlibdeps names with its version because the icons are drawn through
# QSvgRenderer (resources/ImageLists.cpp); naming it here as well would put it in Depends twice.
# The Wayland platform plugin for Wayland sessions (Qt falls back to xcb without it); xdg-open
# opens links, folders and the feedback mail.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")
# wine starts the game's Windows executables; a sound server plays the alerts.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine, pulseaudio | pipewire-pulse")
# The summary line comes from CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the long text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orbitra runs in the system tray beside Evochron Legacy SE. While the game
runs, it reads the game's export file about once a second and shows the
pilot's cash and its history, the cargo bays with prices and worth, the
local economy, the ship's build and the pilot's ranks. It raises alerts with
a balloon and a sound, makes ZIP backups of the pilot profile on a timetable
or on demand, starts the game and other StarWraith games, and sorts the
game's news log.
.
orbitra-cli prints the game state as JSON, for scripts and stream overlays.")

# A source tarball (cpack --config CPackSourceConfig.cmake) leaves the build folders out.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "^${PROJECT_SOURCE_DIR}/build/" "/\\\\.git" "__pycache__")

include(CPack)
