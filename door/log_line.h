// SPDX-License-Identifier: Apache-2.0
// scrawldoor --log-line FILE TEXT: a line from a script that starts the
// door (the node wrapper) appended to a log by the rule the door keeps for
// its own (platform/logs/log_file.h), rather than by the shell's >>, which
// follows any link planted under the log's name.
#pragma once

namespace door {

// Whether the arguments ask for it.
bool AsksForLogLine(int argc, char** argv);
// Appends the line; the exit code: 0 written, 1 not (the reason on
// standard error), 64 for arguments it does not take.
int LogLine(int argc, char** argv);

}  // namespace door
