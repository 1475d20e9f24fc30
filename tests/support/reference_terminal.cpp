// SPDX-License-Identifier: Apache-2.0
#include "support/reference_terminal.h"

#include <vterm.h>

#include <cstdio>

#include "platform/text/cp437.h"

namespace {

// PC colour number to the ANSI colour a terminal numbers it by.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ReferenceTerminal::ReferenceTerminal() : vt_(vterm_new(platform::kScreenRows, platform::kScreenCols)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

ReferenceTerminal::~ReferenceTerminal() { vterm_free(vt_); }

void ReferenceTerminal::Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

std::string ReferenceTerminal::Differences(const platform::TextScreen& screen) const {
  for (int r = 1; r <= platform::kScreenRows; ++r) {
    for (int c = 1; c <= platform::kScreenCols; ++c) {
      const platform::Cell& want = screen.At(c, r);
      VTermScreenCell got;
      vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &got);
      char32_t glyph = platform::Cp437ToUnicode(want.ch);
      char32_t shown = got.chars[0] == 0 ? U' ' : got.chars[0];
      int fg = kAnsi[want.attr & 7] + ((want.attr & 8) ? 8 : 0);
      int bg = kAnsi[(want.attr >> 4) & 7];
      bool colours = VTERM_COLOR_IS_INDEXED(&got.fg) && VTERM_COLOR_IS_INDEXED(&got.bg) &&
                     got.fg.indexed.idx == fg && got.bg.indexed.idx == bg;
      bool blink = got.attrs.blink == ((want.attr & 0x80) != 0);
      if (shown != glyph || !colours || !blink) {
        char text[160];
        std::snprintf(text, sizeof text, "cell %d,%d: U+%04X fg %d bg %d blink %d, want U+%04X fg %d bg %d blink %d",
                      c, r, static_cast<unsigned>(shown), got.fg.indexed.idx, got.bg.indexed.idx, got.attrs.blink,
                      static_cast<unsigned>(glyph), fg, bg, (want.attr & 0x80) != 0);
        return text;
      }
    }
  }
  return "";
}
