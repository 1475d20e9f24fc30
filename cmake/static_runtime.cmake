# SPDX-License-Identifier: Apache-2.0
# Programs that copy to another machine: the C++ run-time (libstdc++ and
# libgcc) linked into each program, so that one file runs on any Linux of the
# same architecture whose C library is as new. It also spares each start the
# loading of libstdc++. Off for Debug and the sanitizer and fuzz builds, whose
# programs stay on this machine.
set(scrawl_static_default ON)
if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR SCRAWL_SANITIZE OR SCRAWL_FUZZ)
  set(scrawl_static_default OFF)
endif()
option(SCRAWL_STATIC_RUNTIME "Link the C++ run-time statically into the programs" ${scrawl_static_default})

# Links the programs named with the run-time the option asks for. Only
# programs that link no shared C++ library take it (not the tests, which link
# GoogleTest): two copies of libstdc++ in one process do not mix.
function(scrawl_static_runtime)
  if(SCRAWL_STATIC_RUNTIME)
    foreach(target IN LISTS ARGN)
      target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endforeach()
  endif()
endfunction()
