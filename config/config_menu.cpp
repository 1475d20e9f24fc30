// SPDX-License-Identifier: Apache-2.0
#include "config/config_menu.h"

#include "config/config_dialogs.h"
#include "config/console_routines.h"
#include "config/window/text_window.h"
#include "config/window/text_window_menu.h"

namespace editor {

namespace {

constexpr const char* kQuitLabel = "QUIT TO DOS         ";

constexpr uint8_t kMenuInterior = 112;  // black on light grey
constexpr uint8_t kMenuFrame = 7;
constexpr uint8_t kMenuShadow = 8;
constexpr uint8_t kMenuTitle = 124;  // light red on light grey
constexpr uint8_t kBar = 10;         // light green on black
constexpr uint8_t kHotKey = 121;

// The settings' labels, then QUIT TO DOS.
void FillMenu(window::MenuRecord& menu) {
  const int quit = QuitItem();
  for (int item = 1; item < quit; ++item) menu.Items[item - 1] = MenuItemFields(item).front().label;
  menu.Items[quit - 1] = kQuitLabel;
  menu.ItemCount = quit;
  menu.DefaultItem = 1;
  menu.CurrentItem = 1;
  menu.BarColor = kBar;
  menu.HotKeyColor = kHotKey;
  menu.BarStyle = window::bar::kAroundText;
  menu.HotKeys = false;
}

}  // namespace

int QuitItem() { return SettingItemCount() + 1; }

int ConfigMenu() {
  window::MenuRecord menu;
  FillMenu(menu);
  HideCursor();
  // One interior row an item.
  window::OpenWindow(10, 5, menu.ItemCount + 2, 25, kMenuInterior, kMenuFrame, window::frame::kSolid, kMenuShadow,
                       window::shadow::kShade, true);
  window::FrameTitle(window::title::kTopLeft, kMenuTitle, "Scrawlbox 1.0");
  window::FrameTitle(window::title::kBottomRight, kMenuTitle, "Configuration Editor");
  window::PopupMenu(menu);
  const int item = menu.CurrentItem;
  ThinCursor();
  EditMenuItem(MenuItemFields(item));  // none for QUIT TO DOS, or no choice
  window::CloseWindow();
  return item;
}

}  // namespace editor
