// SPDX-License-Identifier: Apache-2.0
#include "config/window/text_window.h"

#include <algorithm>

#include "platform/clock/clock.h"
#include "platform/screen/text_screen.h"
#include "config/window/text_window_console.h"

namespace window {
namespace {

struct SavedWindow {
  int top, left, height, width;
  // The screen area kept: frame and shadow, cut to the screen.
  int saveLeft, saveTop, saveRight, saveBottom;
  platform::Cell saved[platform::kScreenRows][platform::kScreenCols];
  // The console as the window found it.
  int cursorCol, cursorRow;
  uint8_t textAttr;
};

// Fixed, so that opening a window never allocates; a full stack is the
// toolkit's "no memory".
SavedWindow stack[kMaxWindows];
int depth = 0;

constexpr uint8_t kShadeCell = 0xB1;
constexpr int kGrowSteps = 5;
constexpr unsigned kGrowStepMs = 15;

struct FrameChars {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

FrameChars FrameOf(int style) {
  switch (style) {
    case frame::kSingle: return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case frame::kDouble: return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case 3: return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
    case 4: return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
    case frame::kSolid: return {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB};
    default: return {' ', ' ', ' ', ' ', ' ', ' '};
  }
}

bool OnScreen(int col, int row) {
  return col >= 1 && col <= platform::kScreenCols && row >= 1 && row <= platform::kScreenRows;
}

void SetCell(int col, int row, uint8_t ch, uint8_t attr) {
  if (OnScreen(col, row)) platform::Screen().At(col, row) = platform::Cell{ch, attr};
}

void DrawBox(int top, int left, int height, int width, uint8_t interiorAttr, uint8_t frameAttr, int style) {
  const FrameChars f = FrameOf(style);
  const int bottom = top + height - 1;
  const int right = left + width - 1;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      const bool edgeRow = (r == top || r == bottom);
      const bool edgeCol = (c == left || c == right);
      uint8_t ch = ' ';
      uint8_t attr = frameAttr;
      if (edgeRow && edgeCol) {
        ch = r == top ? (c == left ? f.topLeft : f.topRight) : (c == left ? f.bottomLeft : f.bottomRight);
      } else if (edgeRow) {
        ch = f.horizontal;
      } else if (edgeCol) {
        ch = f.vertical;
      } else {
        attr = interiorAttr;
      }
      SetCell(c, r, ch, attr);
    }
  }
}

// Ever larger boxes from the centre to the window's size.
void Grow(int top, int left, int height, int width, uint8_t interiorAttr, uint8_t frameAttr, int style) {
  const int midRow = top + (height - 1) / 2;
  const int midCol = left + (width - 1) / 2;
  for (int step = 1; step < kGrowSteps; ++step) {
    int h = height * step / kGrowSteps;
    int w = width * step / kGrowSteps;
    h = h < 2 ? 2 : h;
    w = w < 2 ? 2 : w;
    DrawBox(midRow - (h - 1) / 2, midCol - (w - 1) / 2, h, w, interiorAttr, frameAttr, style);
    platform::SystemClock().Delay(kGrowStepMs);
  }
}

void DrawShadow(const SavedWindow& w, uint8_t attr) {
  const int right = w.left + w.width - 1;
  const int bottom = w.top + w.height - 1;
  for (int r = w.top + 1; r <= bottom; ++r)
    for (int c = right + 1; c <= right + 2; ++c) SetCell(c, r, kShadeCell, attr);
  for (int c = w.left + 2; c <= right + 2; ++c) SetCell(c, bottom + 1, kShadeCell, attr);
}

void SaveArea(SavedWindow& w, bool withShadow) {
  w.saveLeft = std::clamp(w.left, 1, platform::kScreenCols);
  w.saveTop = std::clamp(w.top, 1, platform::kScreenRows);
  w.saveRight = std::clamp(w.left + w.width - 1 + (withShadow ? 2 : 0), 1, platform::kScreenCols);
  w.saveBottom = std::clamp(w.top + w.height - 1 + (withShadow ? 1 : 0), 1, platform::kScreenRows);
  for (int r = w.saveTop; r <= w.saveBottom; ++r)
    for (int c = w.saveLeft; c <= w.saveRight; ++c) w.saved[r - 1][c - 1] = platform::Screen().At(c, r);
}

void RestoreArea(const SavedWindow& w) {
  for (int r = w.saveTop; r <= w.saveBottom; ++r)
    for (int c = w.saveLeft; c <= w.saveRight; ++c) platform::Screen().At(c, r) = w.saved[r - 1][c - 1];
}

void MakeInteriorCurrent(const SavedWindow& w) {
  SetTextWindow(w.left + 1, w.top + 1, w.left + w.width - 2, w.top + w.height - 2);
}

}  // namespace

void StartTextWindows() {
  platform::TextScreen& s = platform::Screen();
  for (int r = 1; r <= platform::kScreenRows; ++r)
    for (int c = 1; c <= platform::kScreenCols; ++c) s.At(c, r) = platform::Cell{' ', 0x07};
  depth = 0;
  SetTextWindow(1, 1, platform::kScreenCols, platform::kScreenRows);
  SetWinTextAttr(0x07);
}

void OpenWindow(int top, int left, int height, int width, uint8_t interiorAttr, uint8_t frameAttr,
                int frameStyle, uint8_t shadowAttr, int shadowStyle, bool grow) {
  if (depth == kMaxWindows) {
    WinWriteLn("No memory available!");
    return;
  }
  SavedWindow& w = stack[depth++];
  w.top = top;
  w.left = left;
  w.height = height < 2 ? 2 : height;
  w.width = width < 2 ? 2 : width;
  w.cursorCol = platform::Screen().cursorCol;
  w.cursorRow = platform::Screen().cursorRow;
  w.textAttr = WinTextAttr();
  const bool withShadow = shadowStyle == shadow::kShade;
  SaveArea(w, withShadow);

  if (grow) Grow(w.top, w.left, w.height, w.width, interiorAttr, frameAttr, frameStyle);
  DrawBox(w.top, w.left, w.height, w.width, interiorAttr, frameAttr, frameStyle);
  if (withShadow) DrawShadow(w, shadowAttr);

  MakeInteriorCurrent(w);
  SetWinTextAttr(interiorAttr);
  WinGotoXY(1, 1);
}

void FrameTitle(int position, uint8_t attr, std::string_view text) {
  if (depth == 0) return;
  const SavedWindow& w = stack[depth - 1];
  if (text.size() > 80) text = text.substr(0, 80);
  const int length = static_cast<int>(text.size());
  const int right = w.left + w.width - 1;
  const int row = position <= title::kTopRight ? w.top : w.top + w.height - 1;
  int start;
  switch (position) {
    case title::kTopLeft:
    case title::kBottomLeft: start = w.left + 2; break;
    case title::kTopRight:
    case title::kBottomRight: start = right - 2 - length + 1; break;
    default: start = w.left + w.width / 2 - length / 2; break;
  }
  // Kept inside the frame, which is all the window saved of the screen.
  for (int i = 0; i < length; ++i) {
    const int c = start + i;
    if (c >= w.left && c <= right) SetCell(c, row, static_cast<uint8_t>(text[i]), attr);
  }
}

void CloseWindow() {
  if (depth == 0) return;
  const SavedWindow& w = stack[--depth];
  RestoreArea(w);
  if (depth == 0) {
    SetTextWindow(1, 1, platform::kScreenCols, platform::kScreenRows);
  } else {
    MakeInteriorCurrent(stack[depth - 1]);
  }
  SetWinTextAttr(w.textAttr);
  platform::Screen().cursorCol = w.cursorCol;
  platform::Screen().cursorRow = w.cursorRow;
}

int OpenWindowCount() { return depth; }

}  // namespace window
