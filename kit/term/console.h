// SPDX-License-Identifier: Apache-2.0
// The two-sided terminal: every text goes to the caller's line (outside
// local mode) and to the local screen at once, in PC colours sent as ANSI
// sequences to ANSI callers. Colour-taking operations take the colour, then
// the text; a colour named alone (kWhite) is that colour on black.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/ansi_colour.h"
#include "platform/screen/colour.h"

using platform::Colour;
using enum platform::PcColour;

struct ConsoleState {
  bool snoop = true;        // the caller's output is echoed locally
  bool statusOn = false;    // local lines 24 and 25 are the status line
  Colour colour{kWhite};    // the colour of whatever was shown last
};
extern ConsoleState Console;

enum class LineEnd { kNone, kCrLf };

// The common output routine; kCrLf appends CR LF within 255 characters.
void ShowString(std::string_view text, LineEnd end, Colour colour);
void ShowLine(Colour colour, std::string_view text);
void ShowText(Colour colour, std::string_view text);
void NewLine();
// As `count` NewLine calls, the caller's line ends sent together and the
// local screen scrolled once.
void NewLines(int count);
void SetColor(Colour colour);
// The ANSI sequence SetColor sends for a PC colour.
using platform::AnsiColorCode;
void ClearScreen();
// Column, then row, as the window console counts them.
void GotoXY(int col, int row);
void EraseBack(char fill);
void ShowLocalLine(Colour colour, std::string_view text);
// Keeps the body of the local screen off the status lines.
void GuardStatus();

// Writes bytes to the local screen only (the console's standard output).
void LocalWrite(std::string_view bytes);

// The kit's exit handler: ESC [0m to the local screen only.
void KitExitHandler();

// The start values of this unit's variables.
void ResetConsoleState();
