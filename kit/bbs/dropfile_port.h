// SPDX-License-Identifier: Apache-2.0
// The caller's line a drop file names, taken as COM1's.
#pragma once
#include <string_view>

namespace kit {

// The caller's line a drop file names for COM1 (a DOOR32.SYS handle, as
// "fd:N"). Unless FOSSIL_COM1 names another, it is opened at once: a handle
// that cannot be used (not open, or no line) ends the door with exit code 1,
// the caller being out of reach, after a line naming the handle and why.
void TakeDropFileLine(std::string_view line);

}  // namespace kit
