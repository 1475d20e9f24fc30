// SPDX-License-Identifier: Apache-2.0
// The toolkit's bar menu: items centred on the rows of the current window,
// a bar moved with the cursor keys, Enter to choose and Esc for no choice.
#pragma once
#include <cstdint>

#include "platform/text/pstring.h"

namespace window {

constexpr int kMaxMenuItems = 10;

namespace bar {
constexpr int kText = 1;      // the bar covers the item's text
constexpr int kAroundText = 2;  // and one cell on each side of it
}  // namespace bar

struct MenuRecord {
  platform::PString<80> Items[kMaxMenuItems];
  int ItemCount = 0;
  int DefaultItem = 1;
  int CurrentItem = 0;  // 0: start on the default item
  uint8_t BarColor = 0x70;
  uint8_t HotKeyColor = 0x0F;
  int BarStyle = bar::kAroundText;
  // Each item's first letter shown in the hot-key colour; typing it chooses.
  bool HotKeys = false;
};

// Runs the menu in the current window; on return CurrentItem holds the
// chosen item, or 0 after Esc.
void PopupMenu(MenuRecord& menu);

}  // namespace window
