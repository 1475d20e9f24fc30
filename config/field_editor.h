// The single-line field editor of the configuration editor: a text shown in
// a field of fixed width in the current window, edited in place with the
// cursor keys, Ins, Del and Backspace; Enter keeps it, Esc gives it back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Typed characters are inserted rather than overwriting; Ins toggles it and
// it carries over from one field to the next.
extern bool InsertMode;
// How the last field ended: 0 after Enter, else the key that ended it.
extern uint16_t ExitKey;
// The colour of a field while it is edited.
extern uint8_t FieldColor;
// Which characters each class lets the sysop type: class 0 none, class 1
// every code 0-255. One bit per character.
constexpr int kCharClasses = 2;
extern uint8_t CharClassSet[kCharClasses][32];

// The unit's start values: class 1 filled, the field colour taken from the
// window console's colour now in force.
void StartFieldEditor();

// The prompt and a blank are written at the cursor, then the field of
// `Width` cells (on the next row when it would pass column 79). Returns the
// edited text; the field then shows it in the caller's colour.
std::string EditField(int Width, std::string_view Prompt, std::string_view Initial, int CharClass);
