// The door's main menu and the way out.
#pragma once

// The last key the menu accepted, raised: A, E, Q or R.
extern char MenuKey;

void MainMenu();
// The goodbye texts, a second's pause, and the end with exit code 0.
[[noreturn]] void Goodbye();
