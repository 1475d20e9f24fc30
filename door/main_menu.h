// SPDX-License-Identifier: Apache-2.0
// The door's main menu and the way out.
#pragma once

namespace door {

// Shows the menu, takes one of its keys and acts on it; gives the key,
// raised: A, E, P, Q or R.
char MainMenu();
// The goodbye texts, a second's pause, and the end with exit code 0.
[[noreturn]] void Goodbye();

}  // namespace door
