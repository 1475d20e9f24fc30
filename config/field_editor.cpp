// SPDX-License-Identifier: Apache-2.0
#include "config/field_editor.h"

#include <cstring>

#include "config/console_routines.h"
#include "platform/keyboard/keyboard.h"
#include "config/window/text_window_console.h"

namespace editor {

FieldEditorState FieldEditor;

namespace {

namespace key = platform::key;

constexpr int kMaxWidth = 255;
// A field ends on the row it starts when it stays left of this column.
constexpr int kLastFieldColumn = 79;

struct Field {
  char text[kMaxWidth];
  int length = 0;
  int width = 0;
  int position = 1;  // 1 to width + 1
  int originCol = 1;
  int originRow = 1;
  uint16_t exitKey = 0;

  std::string_view View() const { return std::string_view(text, static_cast<size_t>(length)); }
};

void ShowText(const Field& f, std::string_view text) { window::WinPutText(f.originCol, f.originRow, text); }

void Blank(const Field& f) {
  char blanks[kMaxWidth];
  std::memset(blanks, ' ', sizeof blanks);
  ShowText(f, std::string_view(blanks, static_cast<size_t>(f.width)));
  window::WinGotoXY(f.originCol, f.originRow);
}

bool InClass(int charClass, uint8_t ch) {
  if (charClass < 0 || charClass >= kCharClasses) return false;
  return (FieldEditor.charClassSet[charClass][ch / 8] >> (ch % 8)) & 1;
}

// The character at the position goes; the cell the last one leaves is
// cleared.
void Remove(Field& f, int position) {
  std::memmove(f.text + position - 1, f.text + position, static_cast<size_t>(f.length - position));
  --f.length;
  ShowText(f, f.View());
  window::WinPutText(f.originCol + f.length, f.originRow, " ");
}

void Type(Field& f, uint8_t ch, bool firstKey) {
  if (firstKey) {
    f.length = 0;
    f.position = 1;
    Blank(f);
  }
  if (FieldEditor.insertMode) {
    if (f.length == f.width) {
      Beep();
      return;
    }
    std::memmove(f.text + f.position, f.text + f.position - 1, static_cast<size_t>(f.length - f.position + 1));
    f.text[f.position - 1] = static_cast<char>(ch);
    ++f.length;
    ++f.position;
    return;
  }
  if (f.position > f.width) {
    Beep();
    return;
  }
  f.text[f.position - 1] = static_cast<char>(ch);
  if (f.position > f.length) f.length = f.position;
  ++f.position;
}

void PlaceCursor(const Field& f) {
  window::WinGotoXY(f.originCol + f.position - 1, f.originRow);
  if (f.position == f.width + 1) {
    SetCursor(cursor::kHidden);
  } else {
    SetCursor(FieldEditor.insertMode ? cursor::kBlock : cursor::kUnderline);
  }
}

// Acts on one key; false once the key ends editing.
bool Edit(Field& f, uint16_t code, bool firstKey, int charClass) {
  switch (code) {
    case key::kIns:
      FieldEditor.insertMode = !FieldEditor.insertMode;
      return true;
    case key::kDel:
      if (f.length > 0 && f.position <= f.length) Remove(f, f.position);
      return true;
    case key::kEnter:
      return false;
    case key::kBackspace:
      if (f.position > 1) {
        --f.position;
        Remove(f, f.position);
      } else {
        Beep();
      }
      return true;
    case key::kEsc:
      f.exitKey = code;
      return false;
    case key::kLeft:
      if (f.position > 1) --f.position;
      return true;
    case key::kRight:
      if (f.position <= f.length) ++f.position;
      return true;
    case key::kHome:
      f.position = 1;
      return true;
    case key::kEnd:
      f.position = f.length + 1;
      return true;
    default:
      break;
  }
  const uint8_t ch = static_cast<uint8_t>(code & 0xFF);
  if (code == key::kTab || ch == 0) {
    f.exitKey = code;
    return false;
  }
  if (InClass(charClass, ch)) {
    Type(f, ch, firstKey);
  } else {
    Beep();
  }
  return true;
}

}  // namespace

void StartFieldEditor() {
  FieldEditor = FieldEditorState{};
  std::memset(FieldEditor.charClassSet[1], 0xFF, sizeof FieldEditor.charClassSet[1]);
  FieldEditor.color = window::WinTextAttr();
}

FieldEdit EditField(int Width, std::string_view Prompt, std::string_view Initial, int CharClass) {
  Field f;
  f.width = Width < 0 ? 0 : (Width > kMaxWidth ? kMaxWidth : Width);
  f.length = static_cast<int>(Initial.size() < static_cast<size_t>(f.width) ? Initial.size() : f.width);
  Initial.copy(f.text, static_cast<size_t>(f.length));  // safe on an empty view
  const uint8_t callerColor = window::WinTextAttr();

  window::WinWrite(Prompt);
  window::WinWrite(" ");
  if (window::WinWhereX() + f.width > kLastFieldColumn) window::WinWrite("\r\n");

  window::SetWinTextAttr(FieldEditor.color);
  f.originCol = window::WinWhereX();
  f.originRow = window::WinWhereY();
  Blank(f);

  for (bool firstKey = true;; firstKey = false) {
    ShowText(f, f.View());
    PlaceCursor(f);
    if (!Edit(f, ReadKeyCode(), firstKey, CharClass)) break;
  }

  // After Esc the field shows the start text again.
  std::string result = f.exitKey == key::kEsc ? std::string(Initial) : std::string(f.View());
  window::SetWinTextAttr(callerColor);
  Blank(f);
  ShowText(f, result);
  window::WinGotoXY(f.originCol + static_cast<int>(result.size()), f.originRow);
  return FieldEdit{result, f.exitKey};
}

}  // namespace editor
