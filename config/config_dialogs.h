// SPDX-License-Identifier: Apache-2.0
// The four dialogs of the configuration editor's menu, each in its own
// window over the menu, each changing WallConfig in memory only.
#pragma once

// Item 1: the sysop's and the BBS's names, one after the other.
void EditNames();
// Item 2: the lowest security level that may erase entries.
void EditSysopLevel();
// Item 3: the drop file's directory, kept without one trailing backslash.
void EditDropPath();
// Item 4: how many entries the wall keeps.
void EditMaxEntries();
