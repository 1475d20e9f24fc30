// SPDX-License-Identifier: Apache-2.0
// The platform's start, the first thing both programs do: the signals that
// end them, the host terminal and, for the door, the console socket, and
// their restoring on every way out.
#pragma once
#include <string_view>

namespace platform {

// `takeTerminal` is false when the caller's line is standard input and
// output, which then are not the sysop's.
void StartPlatform(bool takeTerminal);

// Said before StartPlatform by a program whose local screen a sysop may
// watch (the door): the screen is offered on the console socket in the
// current directory, with or without a terminal of its own.
void OfferConsoleSocket();

// The local screen is offered on the console socket and shown on no
// terminal of the program's own.
bool ConsoleWithoutTerminal();
// ... and no monitor is attached: nobody can type on the local keyboard.
bool LocalKeyboardUnattended();

// A line for the sysop wherever they watch from: every attached monitor
// shows it (the local console has the status line for it).
void NoticeToMonitors(std::string_view text);

}  // namespace platform
