// SPDX-License-Identifier: Apache-2.0
// The wall tool as a whole: its command line carried out, the output
// gathered for the caller to print once the wall's lock is let go.
#pragma once
#include <string>

namespace walltool {

// What --help says; the export formats from their table.
std::string HelpText();

// The exit code; what the command prints is appended to `out`. Errors end
// the program with their own exit codes.
int RunWallTool(int argc, const char* const* argv, std::string& out);

}  // namespace walltool
