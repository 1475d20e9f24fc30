// SPDX-License-Identifier: Apache-2.0
#include "config/window/text_window_menu.h"

#include "platform/keyboard/keyboard.h"
#include "platform/screen/text_screen.h"
#include "platform/text/shown_text.h"
#include "config/window/text_window_console.h"

namespace window {
namespace {

int ItemColumn(const MenuRecord& menu, int item) {
  const int col = (WinWidth() - menu.Items[item - 1].Length()) / 2 + 1;
  return col < 1 ? 1 : col;
}

// Sets the colour of cells of the current window's row, inside the window.
void Paint(int col, int row, int count, uint8_t attr) {
  for (int c = col; c < col + count; ++c)
    if (c >= 1 && c <= WinWidth()) platform::Screen().At(WinLeft() + c - 1, WinTop() + row - 1).attr = attr;
}

int HotKeyIndex(const MenuRecord& menu, int item) {
  std::string_view text = menu.Items[item - 1].View();
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != ' ') return static_cast<int>(i);
  return -1;
}

void DrawItem(const MenuRecord& menu, int item, bool withBar) {
  const int col = ItemColumn(menu, item);
  const int length = menu.Items[item - 1].Length();
  const bool around = menu.BarStyle != bar::kText;
  WinPutText(col, item, menu.Items[item - 1].View());
  Paint(around ? col - 1 : col, item, around ? length + 2 : length, withBar ? menu.BarColor : WinTextAttr());
  const int hot = menu.HotKeys && !withBar ? HotKeyIndex(menu, item) : -1;
  if (hot >= 0) Paint(col + hot, item, 1, menu.HotKeyColor);
}

int HotKeyItem(const MenuRecord& menu, uint8_t ch) {
  for (int item = 1; item <= menu.ItemCount; ++item) {
    const int hot = HotKeyIndex(menu, item);
    if (hot >= 0 && platform::UpCase(menu.Items[item - 1].View()[hot]) == platform::UpCase(static_cast<char>(ch)))
      return item;
  }
  return 0;
}

}  // namespace

void PopupMenu(MenuRecord& menu) {
  const int count = menu.ItemCount < 0 ? 0 : (menu.ItemCount > kMaxMenuItems ? kMaxMenuItems : menu.ItemCount);
  menu.ItemCount = count;
  if (count == 0) {
    menu.CurrentItem = 0;
    return;
  }
  int current = menu.CurrentItem == 0 ? menu.DefaultItem : menu.CurrentItem;
  if (current < 1 || current > count) current = 1;
  for (int item = 1; item <= count; ++item) DrawItem(menu, item, item == current);

  for (;;) {
    const uint16_t code = platform::BiosKeyboard().ReadKey();
    int next = current;
    if (code == platform::key::kUp || code == platform::key::kLeft) {
      next = current == 1 ? count : current - 1;
    } else if (code == platform::key::kDown || code == platform::key::kRight) {
      next = current == count ? 1 : current + 1;
    } else if (code == platform::key::kEnter) {
      menu.CurrentItem = current;
      return;
    } else if (code == platform::key::kEsc) {
      menu.CurrentItem = 0;
      return;
    } else if (menu.HotKeys && (code & 0xFF) != 0) {
      const int chosen = HotKeyItem(menu, static_cast<uint8_t>(code & 0xFF));
      if (chosen != 0) {
        DrawItem(menu, current, false);
        DrawItem(menu, chosen, true);
        menu.CurrentItem = chosen;
        return;
      }
    }
    if (next != current) {
      DrawItem(menu, current, false);
      DrawItem(menu, next, true);
      current = next;
    }
  }
}

}  // namespace window
