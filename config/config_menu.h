// SPDX-License-Identifier: Apache-2.0
// One cycle of the configuration editor's main menu: the menu window grows
// open, the sysop picks an item, its dialog runs, the window closes.
#pragma once

namespace editor {

// The last item, QUIT TO DOS: after one item for each of the settings' labels.
int QuitItem();

// The item chosen (1 to QuitItem()), or 0 when the sysop left the menu with Esc.
int ConfigMenu();

}  // namespace editor
