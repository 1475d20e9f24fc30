// SPDX-License-Identifier: Apache-2.0
// The check that a directory the BBS or the sysop named can be entered,
// made before anything is read from it.
#pragma once
#include <string>
#include <string_view>

namespace kit {

// The directory with one trailing separator, after checking it can be
// entered; else the message and exit code 6.
std::string VerifyDir(std::string_view directory);

}  // namespace kit
