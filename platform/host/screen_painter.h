// SPDX-License-Identifier: Apache-2.0
// Paints a real terminal by difference: keeps a copy of what it painted and
// writes only the cells, colours and cursor that changed since, code page
// 437 as UTF-8 and PC attributes as SGR. It only fills a buffer; the host
// terminal writes it, and tells it when the terminal took only part of it.
#pragma once
#include <cstddef>

#include "platform/screen/text_screen.h"

namespace platform {

struct PaintBuffer;

class ScreenPainter {
 public:
  // A cursor move, a colour and a three-byte glyph for every cell, plus the
  // clearing and the cursor: no paint is larger.
  static constexpr size_t kMaxPaint = kScreenRows * kScreenCols * 23 + 128;
  static_assert(kMaxPaint <= 0xFFFF, "cell ends are kept in 16 bits");
  static constexpr size_t kMaxFinish = 64;  // with a glyph's rest and CAN

  // What the terminal shows is unknown (at start, after a resize): the next
  // paint clears it and paints every cell.
  void Invalidate() { valid_ = false; }
  // The Linux console has its own cursor-shape sequence.
  void SetLinuxConsole(bool on) { linuxConsole_ = on; }

  // Bytes that bring the terminal from what was painted to `screen`, into
  // `out` (kMaxPaint bytes); returns their count.
  size_t Paint(const TextScreen& screen, char* out);

  // The terminal took only the first `sent` bytes of the last paint: the
  // next paint first finishes a glyph cut in the middle or cancels a cut
  // sequence, then paints again the cells the terminal did not get;
  // colours and cursor count as unknown until then.
  void Cut(size_t sent);

  // Bytes that hand the terminal back: colours reset, line wrap on, the
  // cursor shown in the terminal's own shape, on a new line below what was
  // painted. Async-signal-safe (it only reads memory).
  size_t Finish(char* out) const;

  // The lowest row that shows something (0 when none).
  int LowestUsedRow() const;

 private:
  // Paint's steps, in order.
  void ResumeAfterCut(PaintBuffer& out);
  void ClearWholeTerminal(PaintBuffer& out);
  void PaintChangedCells(const TextScreen& screen, PaintBuffer& out, bool all);
  void PaintCursor(const TextScreen& screen, PaintBuffer& out);

  Cell shown_[kScreenRows][kScreenCols];
  bool stale_[kScreenRows][kScreenCols] = {};  // shown_ is not on the terminal
  // The cells of the last paint, in paint order, with the offset just past
  // the bytes of each.
  uint16_t paintedCell_[kScreenRows * kScreenCols];
  uint16_t paintedEnd_[kScreenRows * kScreenCols];
  int paintedCount_ = 0;
  size_t clearEnd_ = 0;  // the end of a whole paint's clearing; 0 when none
  bool cut_ = false;     // a sequence may have been cut: CAN first
  char tail_[3];         // the rest of a glyph that was cut
  size_t tailLength_ = 0;
  size_t tailInPaint_ = 0;
  bool valid_ = false;
  int attr_ = -1;  // the terminal's colours as a PC attribute; -1 unknown
  int col_ = 0;    // the terminal's cursor; 0 unknown
  int row_ = 0;
  int hidden_ = -1;
  int block_ = -1;
  bool linuxConsole_ = false;
};

// A BIOS cursor shape seen as a terminal's: block when it fills at least
// half of the character cell (insert mode's 2-7), else underline (6-7).
bool BlockCursor(const TextScreen& screen);

}  // namespace platform
