// SPDX-License-Identifier: Apache-2.0
// The two-sided terminal: every text goes to the caller's line (outside
// local mode) and to the local screen at once, in PC colours sent as ANSI
// sequences to ANSI callers. Colour-taking operations take the colour, then
// the text; a colour named alone (kWhite) is that colour on black.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/colour.h"

namespace kit {

struct ConsoleState {
  bool snoop = true;                          // the caller's output is echoed locally
  bool statusOn = false;                      // local lines 24 and 25 are the status line
  platform::Colour colour{platform::kWhite};  // the colour of whatever was shown last
};
// The terminal's flags, which every output unit reads. Written by this unit
// (the colour shown), the status line (statusOn through SetStatusPage, snoop
// at Alt-D), a screen file's colour codes (the colour) and the door, which
// turns the status line on once the drop file is read.
extern ConsoleState Console;

enum class LineEnd { kNone, kCrLf };

// The common output routine; kCrLf appends CR LF within 255 characters.
void ShowString(std::string_view text, LineEnd end, platform::Colour colour);
void ShowLine(platform::Colour colour, std::string_view text);
void ShowText(platform::Colour colour, std::string_view text);
void NewLine();
// As `count` NewLine calls, the caller's line ends sent together and the
// local screen scrolled once.
void NewLines(int count);
void SetColor(platform::Colour colour);
void ClearScreen();
// Column, then row, as the window console counts them.
void GotoXY(int col, int row);
void EraseBack(char fill);
void ShowLocalLine(platform::Colour colour, std::string_view text);
// Keeps the body of the local screen off the status lines.
void GuardStatus();

// Writes bytes to the local screen only (the console's standard output).
void LocalWrite(std::string_view bytes);

// The kit's exit handler: ESC [0m to the local screen only.
void KitExitHandler();

// The start values of this unit's variables.
void ResetConsoleState();

}  // namespace kit
