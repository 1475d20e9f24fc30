// SPDX-License-Identifier: Apache-2.0
// The console of the current text window, as a DOS text-mode program sees
// it: a text colour, a cursor, writing that wraps at the window's right edge
// and scrolls at its bottom, and line input. Draws directly into the text
// screen; columns and rows are relative to the window, 1,1 at its top left.
#pragma once
#include <cstdint>
#include <string_view>

namespace window {

// Makes the given screen area (1-based, inclusive) the current window.
// The cursor is not moved.
void SetTextWindow(int left, int top, int right, int bottom);
int WinLeft();
int WinTop();
int WinWidth();
int WinHeight();

// The colour in which the window console writes and clears.
uint8_t WinTextAttr();
void SetWinTextAttr(uint8_t attr);

// Cursor inside the window; a position outside it is clamped.
void WinGotoXY(int col, int row);
int WinWhereX();
int WinWhereY();

// Text at the cursor: CR, LF, BS and BEL act, every other byte is drawn.
void WinWrite(std::string_view text);
void WinWriteLn(std::string_view text);
// Blanks in the text colour, cursor at 1,1.
void WinClear();
// Cells written at a window position without moving the cursor; whatever
// passes the window's right edge is cut.
void WinPutText(int col, int row, std::string_view text);

// One line typed at the cursor with echo: printable keys are taken,
// Backspace takes back the last one, Esc the whole line, Enter ends it and
// moves to the next row. The view stays valid until the next call.
constexpr int kMaxLineInput = 127;
std::string_view WinReadLn();

}  // namespace window
