// SPDX-License-Identifier: Apache-2.0
// The local screen of a door, offered on a Unix socket in the node
// directory where scrawl-monitor attaches, beside the terminal the door
// may also show it on (one nobody may be watching). Each monitor is
// painted by difference with what it was last sent; one that does not read
// is sent nothing until it reads again, and its keys reach the door as the
// local keyboard's.
#pragma once
#include <string_view>

namespace platform {

// The caller's name (code page 437) and minutes left, for the greeting a
// monitor gets when it connects.
struct ConsoleCaption {
  std::string_view caller;
  int minutesLeft = 0;
};
void SetConsoleCaption(ConsoleCaption (*caption)());

// Offers the screen as link::kSocketName in the current directory, owner
// only (the group's too with SCRAWL_MONITOR_GROUP=ON), replacing a socket
// left by a door that has ended. False, with nothing offered, when another
// door answers there or the socket cannot be made.
bool ConsoleSocketStart();
// A monitor is attached: someone can type on the local keyboard.
bool ConsoleSocketWatched();

// Sends each monitor what changed since it was last sent something.
void ConsoleSocketPaint();
void ConsoleSocketBell();
// A line every attached monitor shows its sysop (code page 437).
void ConsoleSocketNotice(std::string_view text);

// Paints what is left, closes the monitors' connections and removes the
// socket; safe to call more than once.
void ConsoleSocketEnd();
// Removes the socket with async-signal-safe calls only, for fatal signals.
void ConsoleSocketEndFromSignal();

}  // namespace platform
