// The two-sided terminal: every text goes to the caller's line (outside
// local mode) and to the local screen at once, in PC colours sent as ANSI
// sequences to ANSI callers. Colour-taking operations take background,
// foreground, blink, then the text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/ansi_colour.h"

extern bool Snoop;     // the caller's output is echoed locally
extern bool StatusOn;  // local lines 24 and 25 are the status line
extern uint8_t CurBack;
extern uint8_t CurFore;
extern uint8_t CurBlink;

// The common output routine; mode "CrLf" appends CR LF within 255 characters.
void ShowString(std::string_view text, std::string_view mode, uint8_t back, uint8_t fore, uint8_t blink);
void ShowLine(uint8_t back, uint8_t fore, uint8_t blink, std::string_view text);
void ShowText(uint8_t back, uint8_t fore, uint8_t blink, std::string_view text);
void NewLine();
void SetColor(uint8_t back, uint8_t fore, uint8_t blink);
// The ANSI sequence SetColor sends for a PC colour.
using platform::AnsiColorCode;
void ClearScreen();
void GotoXY(int row, int col);
void EraseBack(char fill);
void ShowLocalLine(uint8_t back, uint8_t fore, uint8_t blink, std::string_view text);
void ShowLocalText(uint8_t back, uint8_t fore, uint8_t blink, std::string_view text);
// Keeps the body of the local screen off the status lines.
void GuardStatus();

// Writes bytes to the local screen only (the console's standard output).
void LocalWrite(std::string_view bytes);

// The kit's exit handler: ESC [0m to the local screen only.
void KitExitHandler();

// The start values of this unit's variables.
void ResetConsoleState();
