// SPDX-License-Identifier: Apache-2.0
// What the sysop's Alt-C and Alt-H do, wherever the door is: the chat, and
// the end of the visit as a lost carrier.
#pragma once

namespace kit {

// Lets the watch act on them, from the keyboard's hot keys on.
void InstallSysopCommands();

// "The sysop has ended your visit." to the caller, a line in the debug
// log, and the end with exit code 1, as the BBS knows a dropped line.
[[noreturn]] void SysopHangUp();

}  // namespace kit
