# Installation (the programs, their man pages, the demo league, the documentation) and the Debian
# package built from it by `cpack -G DEB` (the `package` presets). A program joins the package
# with its two lines: install(TARGETS name RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}) and
# league_man_page(man/name.1).
include(GNUInstallDirs)

# Man pages are installed compressed, as Debian wants them: gzip -9n, no name or time stored,
# so that the same page always gives the same bytes.
find_program(LEAGUE_GZIP gzip REQUIRED)
set(LEAGUE_DEB_DIR ${PROJECT_BINARY_DIR}/debian)
function(league_gzip source compressed)
  get_filename_component(name ${compressed} NAME_WLE)
  get_filename_component(folder ${compressed} DIRECTORY)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${folder}/${name}
    COMMAND ${LEAGUE_GZIP} -9nf ${folder}/${name}
    DEPENDS ${source}
    VERBATIM)
endfunction()

# league_man_page(page): man/NAME.SECTION, installed compressed in its section.
function(league_man_page page)
  get_filename_component(name ${page} NAME)
  string(REGEX MATCH "[^.]+$" section ${name})
  set(compressed ${LEAGUE_DEB_DIR}/man/${name}.gz)
  league_gzip(${PROJECT_SOURCE_DIR}/${page} ${compressed})
  add_custom_target(man_${name} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

install(TARGETS league RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
league_man_page(man/league.1)
install(TARGETS league-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
league_man_page(man/league-admin.1)

# The demo is copied out before it is run, so it installs as plain data: its tables alone. A
# working tree's demo/outputfiles/ may hold the files of a demo run, and an empty folder is not
# shipped: the copy gets an outputfiles/ of its own (README, man page).
set(LEAGUE_DEMO_DIR ${CMAKE_INSTALL_DATADIR}/league/demo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/data/ DESTINATION ${LEAGUE_DEMO_DIR}/data
        FILES_MATCHING PATTERN "*.txt")

# The package's changelog: its first line gives the package's version, the project's version and
# a Debian revision.
set(LEAGUE_CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LEAGUE_CHANGELOG}
                                                               ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${LEAGUE_CHANGELOG} latest LIMIT_COUNT 1)
if(NOT latest MATCHES "^league \\(([^)-]+)-([^)]+)\\)")
  message(FATAL_ERROR "${LEAGUE_CHANGELOG}: the first line names no version 'league (X-R)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(WARNING "${LEAGUE_CHANGELOG} is at ${CMAKE_MATCH_1}, the project at ${PROJECT_VERSION}: "
                  "the package needs a changelog entry for its version")
endif()
set(LEAGUE_DEB_REVISION ${CMAKE_MATCH_2})
league_gzip(${LEAGUE_CHANGELOG} ${LEAGUE_DEB_DIR}/changelog.Debian.gz)
add_custom_target(changelog ALL DEPENDS ${LEAGUE_DEB_DIR}/changelog.Debian.gz)

# The licence in Debian's machine-readable copyright format, made from LICENSE: its copyright
# line gives the holders, the paragraphs after it the licence text (MIT, which the format names
# Expat), each line indented by a blank and each empty line a lone '.'.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no 'Copyright (c) ...' line followed by the licence text")
endif()
set(holders "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" permission "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " permission "${permission}")
file(CONFIGURE OUTPUT ${LEAGUE_DEB_DIR}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: league
Upstream-Contact: league maintainers <league@example.org>

Files: *
Copyright: @holders@
License: Expat
 @permission@
")

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${LEAGUE_DEB_DIR}/copyright
              ${LEAGUE_DEB_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/demo/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/demo)
# Lintian's tags that do not apply, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME league)

set(CPACK_PACKAGE_NAME league)
set(CPACK_PACKAGE_VENDOR "league maintainers")
set(CPACK_PACKAGE_CONTACT "league maintainers <league@example.org>")
# A Debian synopsis does not begin with an article ("league provides a ...").
string(REGEX REPLACE "^([Aa]n?|[Tt]he) " "" CPACK_PACKAGE_DESCRIPTION_SUMMARY
                     "${PROJECT_DESCRIPTION}")
# Debian wants the long description wrapped; an empty line separates its paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "league runs a fantasy football league in a terminal. Users sign in with a"
       "username and a password. A participant builds rosters and buys footballers"
       "for them within each roster's funds; a cronista lists the real teams with"
       "the value of each of their footballers."
       ""
       "All data lives in plain-text tables under data/ in a league folder, and"
       "what a console changes is written under outputfiles/. A small demo league"
       "is installed in /usr/share/league/demo: copy it to a folder of your own,"
       "add an outputfiles/ folder, and run league there."
       ""
       "league-admin, the operator's program, makes a new league folder (empty, or"
       "the demo league), adds and removes its users and sets their passwords, and"
       "checks its tables for every line that league would read otherwise than it"
       "is written.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${LEAGUE_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# Not games: a league's record keeping with an operator's side, whose programs belong on every
# user's PATH (root's has no /usr/games) and whose pages belong in section 1.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those that dpkg-shlibdeps finds in the program (libc, libstdc++, libgcc).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
