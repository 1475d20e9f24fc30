# SPDX-License-Identifier: Apache-2.0
# Installs the build tree BUILD into PREFIX afresh, for the tests of the
# installed programs: run as cmake -DBUILD=... -DPREFIX=... -P install_prefix.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${PREFIX} failed: ${result}")
endif()
