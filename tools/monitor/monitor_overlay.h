// SPDX-License-Identifier: Apache-2.0
// What scrawl-monitor shows over the door's screen for a while, the keys'
// help or a notice of the door's: white on blue, a row for each line, as
// many as the lines take up to four, the last on row 25.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/screen/text_screen.h"

namespace monitor {

constexpr int kMostOverlayRows = 4;
constexpr uint8_t kOverlayAttr = 0x1F;

struct Overlay {
  char text[kMostOverlayRows][platform::kScreenCols] = {};
  size_t length[kMostOverlayRows] = {};
  int rows = 0;
};

// The overlay of these lines, each cut at the screen's width; past four
// lines, the first four.
void SetOverlay(Overlay& overlay, std::span<const std::string_view> lines);
// The overlay drawn over the screen's last rows, each filled to its end.
void DrawOverlay(const Overlay& overlay, platform::TextScreen& screen);

}  // namespace monitor
