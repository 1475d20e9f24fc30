// SPDX-License-Identifier: Apache-2.0
// Line input and prompts: read keys only through GetKey, write only through
// the two-sided output.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/colour.h"

namespace kit {

// mode 0 takes characters as typed, 1 raises a-z; at most maxLength (0-254).
std::string InputLine(uint8_t mode, uint8_t maxLength);
// One line of running text that wraps its unfinished word onto the next.
std::string InputWrapped(uint8_t width, uint8_t tabSize, platform::Colour colour);
// 'Y' or 'N'.
char AskYesNo(std::string_view prompt, platform::Colour colour);
void PressAnyKey(std::string_view prompt, platform::Colour colour);

// The word carried over by the last wrap of InputWrapped, which starts the
// next line.
std::string_view WrapCarry();
// The carried word is no line's: the next InputWrapped starts empty.
void DropWrapCarry();

// WrapCarry empty. With `eightBit` (QV_8BIT=ON) the line inputs also take
// the code page 437 glyphs 128-254 (accented letters and the rest), not
// only printable ASCII.
void ResetInput(bool eightBit = false);

}  // namespace kit
