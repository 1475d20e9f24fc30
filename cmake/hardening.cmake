# SPDX-License-Identifier: Apache-2.0
# The hardening Debian builds its packages with: stack protector, bounds-
# checked C library calls, position-independent programs, and a relocation
# table made read-only once the program has started (all of it bound at
# start, so that nothing is left writable). The sanitizer and fuzz builds
# check more themselves and leave the C library's checks out, which they
# replace; a Debug build has no optimisation, which those checks need.
option(SCRAWL_HARDEN "Build with the Debian hardening flags" ON)
if(SCRAWL_HARDEN)
  add_compile_options(-fstack-protector-strong)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT SCRAWL_SANITIZE AND NOT SCRAWL_FUZZ)
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
