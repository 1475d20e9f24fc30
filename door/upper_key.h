// A key as the wall's menus compare it: a-z raised, everything else as is.
#pragma once

inline char UpperKey(char key) { return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key; }
