# Installation (the program, its man page, the demo league) and the Debian package built from it
# by `cpack -G DEB`.
include(GNUInstallDirs)

install(TARGETS league RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/league.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The demo is copied out before it is run, so it installs as plain data. Only the tables are
# taken from demo/data, and outputfiles/ is made empty here rather than copied: in a working tree
# it may hold the files of a demo run.
set(LEAGUE_DEMO_DIR ${CMAKE_INSTALL_DATADIR}/league/demo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/data/ DESTINATION ${LEAGUE_DEMO_DIR}/data
        FILES_MATCHING PATTERN "*.txt")
install(DIRECTORY DESTINATION ${LEAGUE_DEMO_DIR}/outputfiles)

set(CPACK_PACKAGE_NAME league)
set(CPACK_PACKAGE_VENDOR "league maintainers")
set(CPACK_PACKAGE_CONTACT "league maintainers <league@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Debian wants the long description wrapped; an empty line separates its paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "league runs a fantasy football league in a terminal. Users sign in with a"
       "username and a password. A participant builds rosters and buys footballers"
       "for them within each roster's funds; a cronista lists the real teams with"
       "the value of each of their footballers."
       ""
       "All data lives in plain-text tables under data/ in the working directory,"
       "and what a console changes is written under outputfiles/. A small demo"
       "league is installed in /usr/share/league/demo: copy it to a directory of"
       "your own and run league there.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those that dpkg-shlibdeps finds in the program (libc, libstdc++, libgcc).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
