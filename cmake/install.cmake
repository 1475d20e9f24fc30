# SPDX-License-Identifier: Apache-2.0
# Installing as Linux software does (`cmake --install build [--prefix P]`,
# directories from GNUInstallDirs) and the Debian package (`cpack -G DEB` in
# the build directory).
#
# Adding a program a sysop runs takes one line below:
#   scrawl_install_program(TARGET)          a program of this build, linked to copy
#   scrawl_install_script(tools/FILE NAME)  a script from the source tree, as NAME
# and its manual page man/NAME.1 is installed, and checked by the tests,
# by being there.
include(GNUInstallDirs)

set(SCRAWL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/scrawlbox)
set(SCRAWL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/scrawlbox)

function(scrawl_install_program target)
  scrawl_static_runtime(${target})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

function(scrawl_install_script source name)
  install(PROGRAMS ${CMAKE_SOURCE_DIR}/${source} DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${name})
endfunction()

scrawl_install_program(scrawldoor)
scrawl_install_program(scrawlcfg)
scrawl_install_program(scrawl-wall)
scrawl_install_program(scrawl-monitor)
scrawl_install_script(tools/node-wrapper scrawl-node)
scrawl_install_script(tools/telnet-node scrawl-telnet)

file(GLOB scrawl_man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.[1-8])
foreach(page IN LISTS scrawl_man_pages)
  string(REGEX REPLACE ".*\\.([1-8])$" "\\1" section ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The sample node: a default configuration and the screens, for a sysop to
# copy into a door home (and what scrawl-telnet fills its home from).
install(FILES
  ${CMAKE_SOURCE_DIR}/demo/node1/scrawl.cfg
  ${CMAKE_SOURCE_DIR}/demo/node1/scrawl.ans ${CMAKE_SOURCE_DIR}/demo/node1/scrawl.asc
  ${CMAKE_SOURCE_DIR}/demo/node1/scbkg.ans ${CMAKE_SOURCE_DIR}/demo/node1/scbkg.asc
  DESTINATION ${SCRAWL_DATADIR})
# The sysop's guide: the README and docs/, not the developers' files; the
# licence, the copyright file that names it, and what changed (NEWS).
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NEWS
        ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${SCRAWL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${SCRAWL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md")
# The set-ups a sysop copies from, one folder a topic (examples/ftn/, ...).
# None is executable here, scripts included: each is copied into place,
# with its mode, before it runs.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${SCRAWL_DOCDIR}/examples
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The scripts find the door beside themselves and the sample node at
# ../share/scrawlbox from there, wherever the prefix is.
file(RELATIVE_PATH scrawl_bin_to_data ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATAROOTDIR}/scrawlbox)
if(NOT scrawl_bin_to_data STREQUAL "../share/scrawlbox")
  message(WARNING "scrawl-telnet looks for the sample node at ../share/scrawlbox beside ${CMAKE_INSTALL_BINDIR}, "
                  "not at ${scrawl_bin_to_data}: give it --dir with a filled home")
endif()

set(SCRAWL_MAINTAINER "Scrawlbox maintainers <maintainers@scrawlbox.invalid>"
    CACHE STRING "The Maintainer of the Debian package: Name <address>")
set(CPACK_PACKAGE_NAME scrawlbox)
set(CPACK_PACKAGE_VENDOR Scrawlbox)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "graffiti-wall door for bulletin board systems")
set(CPACK_PACKAGE_DESCRIPTION [[
A door that callers of a bulletin board system start from its menu to
write entries of up to ten word-wrapped lines on a wall that every node
shares, read them one by one or search them by date, author or text, and,
with a high enough security level, erase them. It reads DORINFO1.DEF,
DOOR.SYS and DOOR32.SYS drop files, works on serial lines, telnet sockets,
standard input and output or a loopback port, keeps the caller's time
limit, notices idle callers and lost carriers, and shows the visit on the
sysop's console with a status line.

The package holds the door (scrawldoor), its configuration editor
(scrawlcfg), the sysop's tool for the wall from the shell (scrawl-wall),
a terminal on a node's local screen (scrawl-monitor), a wrapper that
starts the door for one node of a BBS (scrawl-node), a launcher to call
the door with a telnet client (scrawl-telnet), the sample screens and
configuration, and manual pages.]])
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SCRAWL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# scrawl-telnet listens with socat; the telnet client is for trying the door.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS socat)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS telnet)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# What Debian's tools do to a package's files (stripping, compressing, the
# changelogs) is done by deb_package.cmake on the staged files.
set(CPACK_STRIP_FILES OFF)
set(CPACK_SCRAWL_STRIP ${CMAKE_STRIP})
set(CPACK_SCRAWL_SOURCE_DIR ${CMAKE_SOURCE_DIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
set(CPACK_SCRAWL_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/debian/changelog)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_package.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)
