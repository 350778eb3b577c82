# Run by CPack on the staged files before it packs them: Debian keeps games in /usr/games
# (and has it on every user's PATH), so the program moves there from /usr/bin. Its content is
# found as ../share/briselpuzzle/content from either folder.
set(_usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${_usr}/bin/briselpuzzle")
  message(FATAL_ERROR "briselpuzzle is not staged in ${_usr}/bin")
endif()
file(MAKE_DIRECTORY "${_usr}/games")
file(RENAME "${_usr}/bin/briselpuzzle" "${_usr}/games/briselpuzzle")
file(GLOB _left "${_usr}/bin/*")
if(NOT _left)
  file(REMOVE_RECURSE "${_usr}/bin")
endif()
