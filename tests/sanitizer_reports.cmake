# SPDX-License-Identifier: Apache-2.0
# The sanitizer reports of the programs that end-to-end tests started:
# MODE=clear empties their directory before the tests, MODE=check fails
# after them when any report is there, showing each.
if(MODE STREQUAL "clear")
  file(REMOVE_RECURSE ${REPORTS})
  file(MAKE_DIRECTORY ${REPORTS})
  return()
endif()
file(GLOB reports ${REPORTS}/*)
if(NOT reports)
  message(STATUS "no sanitizer reports")
  return()
endif()
foreach(report IN LISTS reports)
  file(READ ${report} text)
  message("--- ${report}\n${text}")
endforeach()
list(LENGTH reports count)
message(FATAL_ERROR "${count} sanitizer report(s) from the programs under test")
