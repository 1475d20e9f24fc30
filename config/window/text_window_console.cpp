// SPDX-License-Identifier: Apache-2.0
#include "config/window/text_window_console.h"

#include <algorithm>

#include "platform/keyboard/keyboard.h"
#include "platform/screen/screen_writer.h"
#include "platform/screen/text_screen.h"

namespace window {
namespace {

// The current text window: BEL, BS, LF and CR act, every other byte is
// drawn.
namespace control = platform::control;
platform::ScreenWriter console{control::kBell | control::kBackspace | control::kLineFeed | control::kReturn};
char lineBuffer[kMaxLineInput + 1];

// Takes back one echoed character, across a wrap when the line had one.
void EraseEcho() {
  platform::TextScreen& s = platform::Screen();
  if (s.cursorCol > console.left) {
    --s.cursorCol;
  } else if (s.cursorRow > console.top) {
    s.cursorCol = console.right;
    --s.cursorRow;
  } else {
    return;
  }
  s.At(s.cursorCol, s.cursorRow) = platform::Cell{' ', console.attr};
}

}  // namespace

void SetTextWindow(int left, int top, int right, int bottom) {
  console.left = std::clamp(left, 1, platform::kScreenCols);
  console.top = std::clamp(top, 1, platform::kScreenRows);
  console.right = std::clamp(right, console.left, platform::kScreenCols);
  console.bottom = std::clamp(bottom, console.top, platform::kScreenRows);
}

int WinLeft() { return console.left; }
int WinTop() { return console.top; }
int WinWidth() { return console.right - console.left + 1; }
int WinHeight() { return console.bottom - console.top + 1; }

uint8_t WinTextAttr() { return console.attr; }
void SetWinTextAttr(uint8_t attr) { console.attr = attr; }

void WinGotoXY(int col, int row) {
  platform::TextScreen& s = platform::Screen();
  s.cursorCol = std::clamp(console.left + col - 1, console.left, console.right);
  s.cursorRow = std::clamp(console.top + row - 1, console.top, console.bottom);
}

int WinWhereX() { return platform::Screen().cursorCol - console.left + 1; }
int WinWhereY() { return platform::Screen().cursorRow - console.top + 1; }

void WinWrite(std::string_view text) {
  platform::WriteText(console, reinterpret_cast<const uint8_t*>(text.data()), text.size(), platform::kScreenRows);
}

void WinWriteLn(std::string_view text) {
  WinWrite(text);
  WinWrite("\r\n");
}

void WinClear() {
  platform::TextScreen& s = platform::Screen();
  for (int r = console.top; r <= console.bottom; ++r)
    for (int c = console.left; c <= console.right; ++c) s.At(c, r) = platform::Cell{' ', console.attr};
  s.cursorCol = console.left;
  s.cursorRow = console.top;
}

void WinPutText(int col, int row, std::string_view text) {
  const int r = console.top + row - 1;
  if (row < 1 || r > console.bottom) return;
  platform::TextScreen& s = platform::Screen();
  int c = console.left + col - 1;
  for (char ch : text) {
    if (c > console.right) break;
    if (c >= console.left) s.At(c, r) = platform::Cell{static_cast<uint8_t>(ch), console.attr};
    ++c;
  }
}

std::string_view WinReadLn() {
  int length = 0;
  for (;;) {
    const uint16_t code = platform::BiosKeyboard().ReadKey();
    const uint8_t ch = static_cast<uint8_t>(code & 0xFF);
    if (code == platform::key::kEnter) break;
    if (ch == 8) {
      if (length > 0) {
        --length;
        EraseEcho();
      }
    } else if (ch == 27) {
      for (; length > 0; --length) EraseEcho();
    } else if (ch >= ' ') {
      if (length == kMaxLineInput) {
        platform::WriteByte(console, 7);  // the console's answer to a full line
      } else {
        lineBuffer[length++] = static_cast<char>(ch);
        platform::WriteByte(console, ch);
      }
    }
  }
  WinWrite("\r\n");
  return std::string_view(lineBuffer, static_cast<size_t>(length));
}

}  // namespace window
