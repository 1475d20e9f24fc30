// SPDX-License-Identifier: Apache-2.0
// The single-line field editor of the configuration editor: a text shown in
// a field of fixed width in the current window, edited in place with the
// cursor keys, Ins, Del and Backspace; Enter keeps it, Esc gives it back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace editor {

constexpr int kCharClasses = 2;

// What carries over from one field to the next.
struct FieldEditorState {
  // Typed characters are inserted rather than overwriting; Ins toggles it.
  bool insertMode = false;
  // The colour of a field while it is edited.
  uint8_t color = 0x07;
  // Which characters each class lets the sysop type: class 0 none, class 1
  // every code 0-255. One bit per character.
  uint8_t charClassSet[kCharClasses][32] = {};
};
extern FieldEditorState FieldEditor;

// What the edit of a field gave.
struct FieldEdit {
  std::string text;
  uint16_t exitKey = 0;  // 0 after Enter, else the key that ended the field
};

// The unit's start values: class 1 filled, the field colour taken from the
// window console's colour now in force.
void StartFieldEditor();

// The prompt and a blank are written at the cursor, then the field of
// `Width` cells (on the next row when it would pass column 79). Returns the
// edited text and how the edit ended; the field then shows the text in the
// caller's colour.
FieldEdit EditField(int Width, std::string_view Prompt, std::string_view Initial, int CharClass);

}  // namespace editor
