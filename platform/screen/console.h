// SPDX-License-Identifier: Apache-2.0
// The DOS standard output with an ANSI.SYS-style console driver: bytes are
// drawn into the text screen at the BIOS cursor in the current attribute.
// This is where the local copy of the caller's output goes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

void ConsoleWrite(uint8_t byte);
void ConsoleWrite(std::string_view bytes);
// Writes the bytes as ConsoleWrite does, but stops after the first byte
// that leaves the cursor below `lowestRow`; how many bytes were written.
size_t ConsoleWriteRun(std::string_view bytes, int lowestRow);

// The attribute in which the driver draws (set by ESC [ ... m).
uint8_t ConsoleAttr();

// Back to the start state: light grey on black, no saved cursor, no
// half-read sequence.
void ResetConsole();

}  // namespace platform
