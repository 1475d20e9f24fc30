// SPDX-License-Identifier: Apache-2.0
// How the stored texts of the wall and the drop files are shown, compared
// and read, the same for the door and the sysop's tools: control
// characters made visible, letters raised the ASCII way, digits' values.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// a-z raised; every other character, those above 127 included, unchanged.
char UpCase(char c);
std::string UpperCased(std::string_view text);
// The same but for the case of A-Z, as DOS compares names; bytes of other
// scripts, and every other ASCII character, only as they are.
bool SameIgnoringCase(std::string_view a, std::string_view b);
// A text as it may be shown to a caller: control characters (0-31 and 127)
// become '?', so that no caller's text acts on another caller's terminal;
// the length is kept.
char VisibleChar(char c);
std::string VisibleText(std::string_view text);
// The value of `c` as a digit of `base` (10, or 16 with a-f and A-F), or
// -1 when it is none.
int DigitValue(char c, int base);
// An ON/OFF switch of the environment (QV_DEBUG, OUTBUFF...): on only when
// it says ON, in any case.
bool SaysOn(std::string_view value);

}  // namespace platform
