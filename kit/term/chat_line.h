// SPDX-License-Identifier: Apache-2.0
// One line of a chat as it is typed: what a key does to it, with the
// unfinished word carried onto the next line when the line is full.
#pragma once
#include <cstdint>

namespace kit {

struct ChatLine {
  static constexpr int kMaxWidth = 80;
  char text[kMaxWidth] = {};
  int length = 0;
  int width = 79;  // characters the line holds
};

// What one typed character asks of the screen: erase `erase` characters
// left of the cursor; then, with `newLine`, go to the next line; then show
// `show` (the carried word and the character, `showLength` of them).
struct ChatStep {
  int erase = 0;
  bool newLine = false;
  char show[ChatLine::kMaxWidth + 1] = {};
  int showLength = 0;
};

// Backspace (8 or 127) takes the last character, Enter (13) starts a new
// line, a printable character (32 and above) is added; anything else does
// nothing. `line` is left holding what its screen line then holds.
ChatStep TypeIntoChat(ChatLine& line, uint8_t ch);

}  // namespace kit
