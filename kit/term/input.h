// SPDX-License-Identifier: Apache-2.0
// Line input and prompts: read keys only through GetKey, write only through
// the two-sided output.
#pragma once
#include <cstdint>
#include <string>

#include "platform/text/pstring.h"
#include "platform/screen/colour.h"

namespace kit {

// The word carried over by the last wrap of InputWrapped.
extern platform::PString<35> WrapCarry;
// QV_8BIT=ON: the line inputs also take the code page 437 glyphs 128-254
// (accented letters and the rest), not only printable ASCII. Off by default.
extern bool EightBitInput;

// mode 0 takes characters as typed, 1 raises a-z; at most maxLength (0-254).
std::string InputLine(uint8_t mode, uint8_t maxLength);
// One line of running text that wraps its unfinished word onto the next.
std::string InputWrapped(uint8_t width, uint8_t tabSize, platform::Colour colour);
// 'Y' or 'N'.
char AskYesNo(std::string_view prompt, platform::Colour colour);
void PressAnyKey(std::string_view prompt, platform::Colour colour);

void ResetInput();  // WrapCarry empty, EightBitInput off

}  // namespace kit
