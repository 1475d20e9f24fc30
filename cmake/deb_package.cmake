# SPDX-License-Identifier: Apache-2.0
# Run by cpack on the package's files once they are installed into its
# staging directory, before they are packed: what Debian's packaging tools
# would do to them. The programs are stripped of their symbols and of the
# compiler's notes; the manual pages and the changelogs are compressed
# without a name or a time in them, so that the same sources give the same
# package; the Debian changelog and lintian's overrides are added; the
# licence's text stays out, which Debian keeps in /usr/share/common-licenses
# and the copyright file names.
set(root ${CPACK_TEMPORARY_DIRECTORY})
set(doc ${root}/usr/share/doc/scrawlbox)
if(NOT IS_DIRECTORY ${doc})
  message(FATAL_ERROR "deb_package: no ${doc} in the staging directory")
endif()

function(scrawl_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "deb_package: ${ARGN} failed: ${result}")
  endif()
endfunction()

file(GLOB programs ${root}/usr/bin/*)
foreach(program IN LISTS programs)
  file(READ ${program} magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    scrawl_run(${CPACK_SCRAWL_STRIP} --remove-section=.comment --remove-section=.note ${program})
  endif()
endforeach()

file(GLOB pages ${root}/usr/share/man/man*/*.[1-8])
foreach(page IN LISTS pages)
  scrawl_run(gzip -9nf ${page})
endforeach()

file(RENAME ${doc}/NEWS ${doc}/changelog)
file(COPY_FILE ${CPACK_SCRAWL_DEBIAN_CHANGELOG} ${doc}/changelog.Debian)
scrawl_run(gzip -9nf ${doc}/changelog ${doc}/changelog.Debian)
file(REMOVE ${doc}/LICENSE)

file(MAKE_DIRECTORY ${root}/usr/share/lintian/overrides)
file(COPY_FILE ${CPACK_SCRAWL_SOURCE_DIR}/cmake/debian/lintian-overrides
     ${root}/usr/share/lintian/overrides/scrawlbox)
