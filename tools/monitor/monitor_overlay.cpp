// SPDX-License-Identifier: Apache-2.0
#include "tools/monitor/monitor_overlay.h"

namespace monitor {

void SetOverlay(Overlay& overlay, std::span<const std::string_view> lines) {
  overlay.rows = lines.size() < kMostOverlayRows ? static_cast<int>(lines.size()) : kMostOverlayRows;
  for (int n = 0; n < overlay.rows; ++n) {
    const std::string_view text = lines[static_cast<size_t>(n)];
    overlay.length[n] = text.size() < platform::kScreenCols ? text.size() : platform::kScreenCols;
    // copy adds no NUL, and older text may remain behind the new, so only `length` tells where a
    // row ends.
    text.copy(overlay.text[n], overlay.length[n]);
  }
}

void DrawOverlay(const Overlay& overlay, platform::TextScreen& screen) {
  for (int n = 0; n < overlay.rows; ++n) {
    // Rows count from 1: on 25 rows, an overlay of two takes 24 and 25.
    const int row = platform::kScreenRows - overlay.rows + 1 + n;
    for (int col = 1; col <= platform::kScreenCols; ++col) {
      const size_t at = static_cast<size_t>(col - 1);
      // Blanks after the text hide what the door drew there.
      const char ch = at < overlay.length[n] ? overlay.text[n][at] : ' ';
      screen.At(col, row) = platform::Cell{static_cast<uint8_t>(ch), kOverlayAttr};
    }
  }
}

}  // namespace monitor
