// SPDX-License-Identifier: Apache-2.0
// Whole numbers typed on a line of window console input, as the editor's
// number dialogs read them.
#pragma once
#include <cstdint>
#include <string_view>

namespace editor {

// The first word of a line (blanks before it skipped) as a 32-bit whole
// number: an optional sign, then decimal digits or "$" and hexadecimal
// digits. False when the line is blank or the word is no such number.
bool ParseWholeNumber(std::string_view line, int32_t& value);

// Writes the prompt and reads lines until one gives a number from `low` to
// `high`. A blank line goes on reading on the next row; any other reply is
// refused with a beep and the prompt is written again on the next row.
int32_t ReadWholeNumber(std::string_view prompt, int32_t low, int32_t high);

}  // namespace editor
