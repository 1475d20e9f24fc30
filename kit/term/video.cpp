// SPDX-License-Identifier: Apache-2.0
#include "kit/term/video.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/screen/text_screen.h"

namespace kit {

namespace {

struct VideoState {
  uint16_t lastWinError = 0;  // 9 when a move found too little memory
  // The largest block of memory a move may take.
  size_t moveBlockMemory = SIZE_MAX;
};
VideoState video;

constexpr int kCells = platform::kScreenCols * platform::kScreenRows;
// One screen's worth: no move needs more, and none allocates.
platform::Cell buffer[kCells];

// The cell at a column and line counted as video memory is laid out, so
// that writes run on past column 80 into the next line.
platform::Cell* CellAt(int index) {
  if (index < 0 || index >= kCells) return nullptr;
  return &platform::Screen().cells[index / platform::kScreenCols][index % platform::kScreenCols];
}

int IndexOf(int col, int line) { return (line - 1) * platform::kScreenCols + (col - 1); }

// A run of cells as video memory lays them out: one piece of memory when it
// lies on the screen, cell by cell (blank outside it) when it does not.
// Each block move is a run per line, and scrolling moves 23 lines at every
// line end near the foot of the screen.
void CopyRun(int index, int count, platform::Cell* out) {
  if (index >= 0 && index + count <= kCells) {
    std::memcpy(out, CellAt(index), static_cast<size_t>(count) * sizeof(platform::Cell));
    return;
  }
  for (int i = 0; i < count; ++i) {
    platform::Cell* cell = CellAt(index + i);
    out[i] = cell ? *cell : platform::Cell{};
  }
}

// Blanks the characters of a run and keeps its colours, four cells a
// machine word: the status line's guard does it at every line end.
void BlankChars(platform::Cell* cells, int count) {
  static_assert(sizeof(platform::Cell) == 2 && offsetof(platform::Cell, ch) == 0);
  constexpr uint64_t kChars = std::endian::native == std::endian::little ? 0x00FF00FF00FF00FFu : 0xFF00FF00FF00FF00u;
  constexpr uint64_t kBlanks = kChars / 0xFF * ' ';
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    uint64_t word;
    std::memcpy(&word, cells + i, sizeof word);
    word = (word & ~kChars) | kBlanks;
    std::memcpy(static_cast<void*>(cells + i), &word, sizeof word);
  }
  for (; i < count; ++i) cells[i].ch = ' ';
}

void StoreRun(const platform::Cell* in, int index, int count) {
  if (index >= 0 && index + count <= kCells) {
    std::memcpy(CellAt(index), in, static_cast<size_t>(count) * sizeof(platform::Cell));
    return;
  }
  for (int i = 0; i < count; ++i)
    if (platform::Cell* cell = CellAt(index + i)) *cell = in[i];
}

}  // namespace

void ResetVideo(size_t moveBlockMemory) {
  video = VideoState{};
  video.moveBlockMemory = moveBlockMemory;
}

uint16_t LastWinError() { return video.lastWinError; }

void WriteAt(int col, int line, uint8_t attr, std::string_view text) {
  int at = IndexOf(col, line);
  // The status line's texts lie on the screen: one run, no test a cell.
  if (at >= 0 && static_cast<size_t>(kCells - at) >= text.size()) {
    platform::Cell* cell = CellAt(at);
    for (char c : text) *cell++ = platform::Cell{static_cast<uint8_t>(c), attr};
    return;
  }
  for (char c : text) {
    if (platform::Cell* cell = CellAt(at++)) *cell = platform::Cell{static_cast<uint8_t>(c), attr};
  }
}

void MoveBlock(int left, int top, int right, int bottom, int destLeft, int destTop) {
  video.lastWinError = 0;
  int width = right - left + 1;
  int height = bottom - top + 1;
  if (width <= 0 || height <= 0) return;
  size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 2;
  if (bytes > video.moveBlockMemory || bytes > sizeof buffer) {
    video.lastWinError = 9;
    return;
  }
  // Whole lines on the screen are one piece of video memory, as a scroll's are.
  if (width == platform::kScreenCols && left == 1 && destLeft == 1 && top >= 1 && destTop >= 1 &&
      bottom <= platform::kScreenRows && destTop + height - 1 <= platform::kScreenRows) {
    std::memmove(CellAt(IndexOf(1, destTop)), CellAt(IndexOf(1, top)),
                 static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(platform::Cell));
    return;
  }
  // Buffered whole first, so that source and destination may overlap.
  platform::Cell* out = buffer;
  for (int r = 0; r < height; ++r, out += width) CopyRun(IndexOf(left, top + r), width, out);
  const platform::Cell* in = buffer;
  for (int r = 0; r < height; ++r, in += width) StoreRun(in, IndexOf(destLeft, destTop + r), width);
}

void ScrollArea(int left, int top, int right, int bottom) {
  video.lastWinError = 0;
  MoveBlock(left, top + 1, right, bottom, left, top);
  int at = IndexOf(left, bottom);
  const int end = at + (right - left + 1);
  if (at >= 0 && end <= kCells) {
    BlankChars(CellAt(at), end - at);
    return;
  }
  for (; at < end; ++at)
    if (platform::Cell* cell = CellAt(at)) cell->ch = ' ';
}

void ScrollArea(int left, int top, int right, int bottom, int lines) {
  if (lines <= 0) return;
  ScrollArea(left, top, right, bottom);
  const int height = bottom - top + 1;
  // A failed move fails at every scroll, each of which blanks the same
  // bottom line again; areas off the screen take the scrolls one by one.
  if (--lines == 0 || video.lastWinError != 0 || height < 2) return;
  if (left < 1 || right > platform::kScreenCols || top < 1 || bottom > platform::kScreenRows) {
    for (; lines > 0; --lines) ScrollArea(left, top, right, bottom);
    return;
  }
  // Each scroll moves the lines up by one and leaves the bottom line as it
  // is, blank in its colours: after the rest, it also stands in the lines
  // they uncovered.
  const int moved = lines < height - 1 ? lines : height - 1;
  if (moved < height - 1) MoveBlock(left, top + moved, right, bottom - 1, left, top);
  const size_t width = static_cast<size_t>(right - left + 1) * sizeof(platform::Cell);
  for (int line = bottom - moved; line < bottom; ++line)
    std::memcpy(static_cast<void*>(CellAt(IndexOf(left, line))), CellAt(IndexOf(left, bottom)), width);
}

void FillArea(int left, int top, int right, int bottom, platform::Colour colour) {
  if (right > platform::kScreenCols) right = platform::kScreenCols;
  if (right < left) return;
  std::string blanks(static_cast<size_t>(right - left + 1), ' ');
  for (int line = top; line <= bottom; ++line) WriteAt(left, line, colour.Attr(), blanks);
}

void DrawBox(int left, int top, int right, int bottom, platform::Colour colour) {
  uint8_t attr = colour.Attr();
  std::string edge(static_cast<size_t>(right - left + 1), ' ');
  WriteAt(left, top, attr, edge);
  for (int line = top + 1; line < bottom; ++line) {
    WriteAt(left, line, attr, " ");
    WriteAt(right, line, attr, " ");
  }
  if (bottom > top) WriteAt(left, bottom, attr, edge);
  FillArea(left + 1, top + 1, right - 1, bottom - 1, colour);
}

}  // namespace kit
