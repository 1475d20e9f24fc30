// SPDX-License-Identifier: Apache-2.0
// The wall tool's exit codes and its own error reports; a failed file
// operation ends it with the DOS run-time error code, as the door does.
#pragma once
#include <string_view>

#include "tools/options/tool_options.h"

namespace walltool {

constexpr int kExitOk = 0;
constexpr int kExitUnsound = 1;   // check found a damaged record or a partial one
// Code 2 (DOS: file not found) says one of three things, a name for each;
// sysops' scripts test the code.
constexpr int kExitNoWall = 2;
constexpr int kExitNoFtnFile = 2;  // no FTN settings, or no directory they name
constexpr int kExitEntryGone = 2;  // erase: the entry changed or went since it was read
constexpr int kExitNotAFile = 5;  // DOS: file access denied
constexpr int kExitUsage = tooloptions::kExitUsage;  // an argument the tool will not take
constexpr int kExitBusy = 75;     // the wall's lock not had in time: try again

constexpr char kProgram[] = "scrawl-wall";

// "scrawl-wall: " and the message on standard error, the one way the tool
// tells the sysop something mid-run (a file passed over, a notice
// ignored); the command goes on.
void ToolSays(std::string_view message);
// The same line, then the exit code.
[[noreturn]] void ToolFailed(int code, std::string_view message);
// A bad argument, with the hint to --help.
[[noreturn]] void UsageFailed(std::string_view message);

}  // namespace walltool
