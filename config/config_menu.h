// SPDX-License-Identifier: Apache-2.0
// One cycle of the configuration editor's main menu: the menu window grows
// open, the sysop picks an item, its dialog runs, the window closes.
#pragma once

constexpr int kQuitItem = 5;

// The item chosen (1-5), or 0 when the sysop left the menu with Esc.
int ConfigMenu();
