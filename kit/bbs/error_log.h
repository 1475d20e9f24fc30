// SPDX-License-Identifier: Apache-2.0
// Where the door's error lines are kept when standard error is no place for
// them: the error log in the door's home, or a copy beside standard error.
#pragma once
#include <string>

namespace kit {

// The error log in the door's home: QV_ERRORLOG, else this name in the
// current directory.
constexpr const char* kErrorLogName = "scrawl-errors.log";
std::string ErrorLogPath();
// Error lines go to the error log from now on, each with date, time and node;
// `lineOnStandardError` when the caller's line is standard input and output.
void StartErrorLog(bool lineOnStandardError);
// Error lines that go to standard error are also appended, stamped, to the
// file QV_ERRORCOPY names (none when it is unset).
void StartErrorCopy();

}  // namespace kit
