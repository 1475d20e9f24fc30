// SPDX-License-Identifier: Apache-2.0
// The dialogs of the configuration editor's menu, each in its own window
// over the menu, each changing WallConfig in memory only: one a menu item,
// its settings one after the other, as their table says.
#pragma once
#include <span>

#include "config/config_fields.h"

namespace editor {

// The settings of menu item `item` (1 on), in the order of their table;
// empty for an item that has none (QUIT TO DOS).
std::span<const ConfigField> MenuItemFields(int item);
// How many menu items have settings; the next one quits.
int SettingItemCount();

// Opens the item's window and edits each of its settings in turn: a text
// in the field editor, a number typed on a line; the window closes after.
void EditMenuItem(std::span<const ConfigField> fields);

}  // namespace editor
