# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it:
#   bin/briselpuzzle                                     the program
#   share/briselpuzzle/content/                          its content, found from bin/ as ../share
#   share/applications/com.velmora.briselpuzzle.desktop  the menu entry
#   share/icons/hicolor/NxN/apps/briselpuzzle.png        the icon (tools/content/ draws it)
#   share/metainfo/com.velmora.briselpuzzle.metainfo.xml the software-centre description
#   share/man/man6/briselpuzzle.6.gz                     the man page
#   share/doc/briselpuzzle/copyright, changelog.gz       what every Debian package carries
# The package has the same under /usr, the program in /usr/games (cmake/DebianGamesDir.cmake).
include(GNUInstallDirs)

set(BRISEL_APP_ID com.velmora.briselpuzzle)
set(BRISEL_SCREENSHOTS_URL "https://briselpuzzle.velmora.com/screenshots" CACHE STRING
    "Where the images of docs/screenshots are published, for the metainfo's screenshots")
set(BRISEL_PACKAGE_MAINTAINER "Velmora <games@velmora.com>" CACHE STRING
    "Maintainer named in the Debian package")

set(_data ${PROJECT_SOURCE_DIR}/desktop/data)
configure_file(${_data}/${BRISEL_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/share/${BRISEL_APP_ID}.metainfo.xml @ONLY)

# Debian wants man pages compressed, without a time stamp in the gzip header (-n).
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/share/briselpuzzle.6.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${_data}/briselpuzzle.6 > ${PROJECT_BINARY_DIR}/share/briselpuzzle.6.gz
  DEPENDS ${_data}/briselpuzzle.6
  COMMENT "Compressing the man page")
# Every Debian package carries its changelog, compressed the same way.
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/share/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${_data}/changelog > ${PROJECT_BINARY_DIR}/share/changelog.gz
  DEPENDS ${_data}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(brisel_install_data ALL
  DEPENDS ${PROJECT_BINARY_DIR}/share/briselpuzzle.6.gz ${PROJECT_BINARY_DIR}/share/changelog.gz)

install(TARGETS briselpuzzle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/briselpuzzle/content)
install(FILES ${_data}/${BRISEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${_data}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_BINARY_DIR}/share/${BRISEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_BINARY_DIR}/share/briselpuzzle.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# share/doc/<package name>, as Debian has it (GNUInstallDirs would take the project's name).
install(FILES ${_data}/copyright ${PROJECT_BINARY_DIR}/share/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/briselpuzzle)

# cpack -G DEB (in the build folder): briselpuzzle_VERSION_ARCH.deb, the same files under /usr,
# but for the program, which Debian keeps in /usr/games.
set(CPACK_PACKAGE_NAME briselpuzzle)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "${BRISEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "block-placement puzzle game")
set(CPACK_PACKAGE_DESCRIPTION "Drag pieces onto the board, fill whole rows or columns to clear
them and score, and play until no waiting piece fits. Three boards:
classic 10 x 10, gem and hexagon. English and Chinese texts.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
# The architecture of what the package holds (cmake/TargetArchitecture.cmake): CPack would take
# the build machine's (dpkg --print-architecture), and a cross-built arm64 program came labelled
# amd64.
if(BRISEL_DEB_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${BRISEL_DEB_ARCHITECTURE})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRISEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://play.google.com/store/apps/details?id=com.Velmora.briselpuzzle")
# Depends: worked out by dpkg-shlibdeps from the libraries the program links, and the packages of
# the two it opens itself, which dpkg-shlibdeps cannot see: libcurl.so.4 at its first HTTP
# transfer (engine/net/CurlLibrary.h), SDL_mixer when the audio device opens
# (engine/audio/MixerLibrary.h).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libsdl2-mixer-2.0-0")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianGamesDir.cmake)
include(CPack)
