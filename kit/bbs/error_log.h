// SPDX-License-Identifier: Apache-2.0
// Where the door's error lines are kept when standard error is no place for
// them: the error log in the door's home, or a copy beside standard error.
#pragma once
#include <string_view>

namespace kit {

// The error log in the door's home: `named` (QV_ERRORLOG), else this name
// in the current directory.
constexpr const char* kErrorLogName = "scrawl-errors.log";
// Error lines go to the error log from now on, each with date, time and node;
// `lineOnStandardError` when the caller's line is standard input and output.
void StartErrorLog(std::string_view named, bool lineOnStandardError);
// Error lines that go to standard error are also appended, stamped, to the
// file `path` (QV_ERRORCOPY; none when it is empty).
void StartErrorCopy(std::string_view path);

}  // namespace kit
