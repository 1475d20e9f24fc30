// SPDX-License-Identifier: Apache-2.0
// The editor's small console routines: the error beep, the cursor shapes,
// the raw key reader and the last character of a text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace editor {

namespace cursor {
constexpr int kHidden = 0;
constexpr int kThin = 1;       // outside the field editor
constexpr int kUnderline = 2;  // overwrite mode
constexpr int kBlock = 3;      // insert mode
}  // namespace cursor

// 450 Hz for 15 ms: the answer to every refused key.
void Beep();
// The shape of a kind, in the scan lines of the screen's video mode.
void SetCursor(int kind);
void HideCursor();
void ThinCursor();
// Waits for one key and returns its BIOS code; nothing is echoed.
uint16_t ReadKeyCode();
// The last character as a one-character text; empty for an empty text.
std::string LastChar(std::string_view text);

}  // namespace editor
