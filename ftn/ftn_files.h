// SPDX-License-Identifier: Apache-2.0
// The few file operations the FTN exchange needs beyond the platform's: a
// whole file read, a directory's names. (A file put in place as a whole and
// a directory synced are the platform's ReplaceFile and SyncDirectory.)
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ftn {

// False when there is no such file; a failed read is a run-time error.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// The names in `dir` (no "." or ".."), sorted; empty when it cannot be read.
std::vector<std::string> DirectoryNames(const std::string& dir);

}  // namespace ftn
