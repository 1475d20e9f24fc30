// SPDX-License-Identifier: Apache-2.0
#include "config/config_menu.h"

#include "config/config_dialogs.h"
#include "config/console_routines.h"
#include "config/window/text_window.h"
#include "config/window/text_window_menu.h"

namespace {

constexpr const char* kLabels[kQuitItem] = {"System Information  ", "Sysop Security Level", "Dropfile Path       ",
                                            "Max Wall Entries    ", "QUIT TO DOS         "};

constexpr uint8_t kMenuInterior = 112;  // black on light grey
constexpr uint8_t kMenuFrame = 7;
constexpr uint8_t kMenuShadow = 8;
constexpr uint8_t kMenuTitle = 124;  // light red on light grey
constexpr uint8_t kBar = 10;         // light green on black
constexpr uint8_t kHotKey = 121;

void FillMenu(platform::MenuRecord& menu) {
  for (int i = 0; i < kQuitItem; ++i) menu.Items[i] = kLabels[i];
  menu.ItemCount = kQuitItem;
  menu.DefaultItem = 1;
  menu.CurrentItem = 1;
  menu.BarColor = kBar;
  menu.HotKeyColor = kHotKey;
  menu.BarStyle = platform::bar::kAroundText;
  menu.HotKeys = false;
}

}  // namespace

int ConfigMenu() {
  platform::MenuRecord menu;
  FillMenu(menu);
  HideCursor();
  platform::OpenWindow(10, 5, 7, 25, kMenuInterior, kMenuFrame, platform::frame::kSolid, kMenuShadow,
                       platform::shadow::kShade, true);
  platform::FrameTitle(platform::title::kTopLeft, kMenuTitle, "Scrawlbox 1.0");
  platform::FrameTitle(platform::title::kBottomRight, kMenuTitle, "Configuration Editor");
  platform::PopupMenu(menu);
  const int item = menu.CurrentItem;
  ThinCursor();
  switch (item) {
    case 1: EditNames(); break;
    case 2: EditSysopLevel(); break;
    case 3: EditDropPath(); break;
    case 4: EditMaxEntries(); break;
    default: break;  // quit, or no choice
  }
  platform::CloseWindow();
  return item;
}
