// SPDX-License-Identifier: Apache-2.0
// The raw mode of a terminal device, the same for the sysop's terminal and
// a caller's line on a device: bytes pass untouched both ways and keys come
// one at a time.
#pragma once
#include <termios.h>

namespace platform {

// No echo, no line editing, no CR/LF changes, eight bits, and no ISIG:
// Ctrl-C and Ctrl-Z are keys, as on the PC, whoever types them.
void MakeRaw(termios& t);

}  // namespace platform
