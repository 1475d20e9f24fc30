// SPDX-License-Identifier: Apache-2.0
// The debug log, DEBUG01.QVD, that QV_DEBUG=ON turns on: one stamped line
// per call, beside the program or in the node's directory.
#pragma once
#include <string_view>


namespace kit {

// Where the program lives, ending in the separator; the start-up sets it,
// and the debug log goes there when it is a door directory of its own. Holds
// a whole Linux path, which is often longer than the 67 characters of a DOS
// one.
void SetProgramDirectory(std::string_view directory);
std::string_view ProgramDirectory();
// DebugLine writes only while the log is on: QV_DEBUG=ON switches it on at
// the start; a log refused for an unsafe name switches it off.
void SwitchDebugLog(bool on);
bool DebugLogOn();

void DebugLine(std::string_view message);

}  // namespace kit
