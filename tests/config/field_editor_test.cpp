// SPDX-License-Identifier: Apache-2.0
#include "config/field_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/console_routines.h"
#include "platform/speaker.h"
#include "platform/screen/text_screen.h"
#include "config/window/text_window.h"
#include "config/window/text_window_console.h"
#include "editor_world.h"

namespace {

namespace key = platform::key;
using platform::Screen;

class FieldEditorTest : public EditorWorld {
 protected:
  void SetUp() override {
    EditorWorld::SetUp();
    tones = platform::ToneCount();
  }

  // Keys then Enter unless the list ends editing itself; the field starts
  // at column 2 of row 1 (an empty prompt writes one blank).
  std::string Edit(int width, std::string_view initial, std::vector<uint16_t> codes, bool enter = true,
                   int charClass = 1) {
    window::WinGotoXY(1, 1);
    for (uint16_t c : codes) watched.Push(c);
    if (enter) watched.Push(key::kEnter);
    const editor::FieldEdit edit = editor::EditField(width, "", initial, charClass);
    exitKey = edit.exitKey;
    return edit.text;
  }

  unsigned Beeps() const { return platform::ToneCount() - tones; }

  unsigned tones = 0;
  uint16_t exitKey = 0;  // how the last Edit ended
};

uint16_t K(char c) { return platform::KeyCodeOf(static_cast<uint8_t>(c)); }

TEST_F(FieldEditorTest, KeysEditTheText) {
  struct Case {
    const char* name;
    int width;
    const char* initial;
    std::vector<uint16_t> codes;
    bool insert;
    const char* result;
    unsigned beeps;
  } cases[] = {
      {"a typed first key drops the old text", 50, "Alice", {K('B')}, false, "B", 0},
      {"a cursor key first keeps it", 50, "Alice", {key::kRight, K('B')}, false, "ABice", 0},
      {"insert mode pushes the rest right", 50, "Alice", {key::kRight, K('B')}, true, "ABlice", 0},
      {"Del after the text does nothing", 50, "Alice", {key::kEnd, key::kDel}, false, "Alice", 0},
      {"Del at the start", 50, "Alice", {key::kHome, key::kDel}, false, "lice", 0},
      {"Del first is not a typed key", 50, "Alice", {key::kDel, K('x')}, false, "xice", 0},
      {"Backspace at the start beeps", 50, "Alice", {key::kBackspace}, false, "Alice", 1},
      {"Backspace takes the one left", 50, "Alice", {key::kEnd, key::kBackspace, key::kLeft, key::kBackspace},
       false, "Alc", 0},
      {"Left stops at the first cell", 50, "ab", {key::kLeft, key::kLeft, K('x')}, false, "xb", 0},
      {"Right stops after the text", 50, "ab", {key::kRight, key::kRight, key::kRight, K('x')}, false, "abx", 0},
      {"overwrite fills the last cell, then beeps", 5, "Ali", {key::kEnd, K('c'), K('e'), K('x')}, false, "Alice",
       1},
      {"insert beeps in a full field", 5, "Alice", {key::kEnd, K('x')}, true, "Alice", 1},
      {"insert beeps in a full field anywhere", 5, "Alice", {key::kHome, K('x')}, true, "Alice", 1},
      {"Ctrl+A is typed as code 1", 50, "Alice", {0x1E01}, false, "\x01", 0},
      {"Ctrl+H is a character, not Backspace", 50, "ab", {key::kEnd, key::kCtrlH}, false, "ab\x08", 0},
      {"a refused first key keeps the text", 50, "", {K('q'), K('r')}, false, "qr", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor::FieldEditor.insertMode = c.insert;
    tones = platform::ToneCount();
    EXPECT_EQ(Edit(c.width, c.initial, c.codes), c.result);
    EXPECT_EQ(Beeps(), c.beeps);
    EXPECT_EQ(exitKey, 0);
  }
}

TEST_F(FieldEditorTest, EscGivesTheStartTextBackOnScreenToo) {
  EXPECT_EQ(Edit(50, "Alice", {K('B'), K('o'), K('b'), key::kEsc}, false), "Alice");
  EXPECT_EQ(exitKey, key::kEsc);
  EXPECT_EQ(Row(1), " Alice");
}

TEST_F(FieldEditorTest, KeysWithoutACharacterEndEditingAndAreKept) {
  // Ctrl-Left, Ctrl-Right, Ctrl-End and Ctrl-Home have codes of their own
  // (73h, 74h, 75h, 77h), as has Shift-F2 (55h): they end the field too
  // rather than edit like the plain keys.
  for (uint16_t code : {key::kF1, key::kDown, key::kUp, key::kPgDn, key::kTab, uint16_t{0x7300}, uint16_t{0x7400},
                        uint16_t{0x7500}, uint16_t{0x7700}, uint16_t{0x5500}}) {
    EXPECT_EQ(Edit(50, "Alice", {key::kEnd, K('!'), code}, false), "Alice!");
    EXPECT_EQ(exitKey, code);
  }
  Edit(50, "Alice", {});
  EXPECT_EQ(exitKey, 0) << "a field Enter ends gives 0, whatever the last one gave";
}

TEST_F(FieldEditorTest, ClassZeroRefusesEveryCharacter) {
  EXPECT_EQ(Edit(50, "Alice", {K('a'), K('Z'), 0x1E01, K(' ')}, true, 0), "Alice");
  EXPECT_EQ(Beeps(), 4u);
}

TEST_F(FieldEditorTest, CursorShapeFollowsModeAndHidesAfterTheLastCell) {
  editor::FieldEditor.insertMode = true;
  Edit(5, "Alice", {key::kEnd, K('x'), key::kHome});
  ASSERT_EQ(watched.seen.size(), 4u);
  EXPECT_FALSE(watched.seen[0].CursorHidden());
  EXPECT_EQ(watched.seen[0].cursorStart, 2);  // block: insert mode
  EXPECT_EQ(watched.seen[0].cursorEnd, 7);
  EXPECT_TRUE(watched.seen[1].CursorHidden()) << "after End the cursor stands past the fifth cell";
  EXPECT_TRUE(watched.seen[2].CursorHidden());
  EXPECT_EQ(watched.seen[3].cursorStart, 2);
  EXPECT_EQ(watched.seen[3].cursorCol, 2);

  editor::FieldEditor.insertMode = false;
  watched.seen.clear();
  Edit(5, "Al", {key::kRight});
  EXPECT_EQ(watched.seen[0].cursorStart, 6);  // underline: overwrite mode
  EXPECT_EQ(watched.seen[0].cursorEnd, 7);
  EXPECT_EQ(watched.seen[1].cursorCol, 3);
}

TEST_F(FieldEditorTest, MonochromeShapes) {
  Screen().videoMode = 7;
  struct Case {
    int kind;
    uint8_t start, end;
  } cases[] = {{editor::cursor::kHidden, 32, 0},
               {editor::cursor::kThin, 12, 12},
               {editor::cursor::kUnderline, 11, 12},
               {editor::cursor::kBlock, 2, 12}};
  for (const Case& c : cases) {
    editor::SetCursor(c.kind);
    EXPECT_EQ(Screen().cursorStart, c.start);
    EXPECT_EQ(Screen().cursorEnd, c.end);
  }
  Screen().videoMode = 3;
  editor::ThinCursor();
  EXPECT_EQ(Screen().cursorStart, 6);
  EXPECT_EQ(Screen().cursorEnd, 6);
  editor::HideCursor();
  EXPECT_TRUE(Screen().CursorHidden());
}

TEST_F(FieldEditorTest, InsertModeCarriesIntoTheNextField) {
  Edit(50, "Alice", {key::kIns});
  EXPECT_TRUE(editor::FieldEditor.insertMode);
  watched.seen.clear();
  EXPECT_EQ(Edit(50, "Alice", {key::kHome, K('X')}), "XAlice");
  EXPECT_EQ(watched.seen[0].cursorStart, 2) << "the next call opens with the block cursor";
}

TEST_F(FieldEditorTest, FieldIsEditedInFieldColourAndLeftInTheCallersColour) {
  EXPECT_EQ(editor::FieldEditor.color, 7) << "taken from the colour in force at start-up";
  editor::FieldEditor.color = 0x4F;
  window::SetWinTextAttr(0x1E);
  watched.Push(K('B'));
  EXPECT_EQ(Edit(8, "Alice", {K('o')}), "Bo");
  EXPECT_EQ(watched.seen[0].At(2, 1).attr, 0x4F);
  EXPECT_EQ(AttrAt(1, 1), 0x1E) << "the prompt's blank";
  for (int c = 2; c <= 9; ++c) EXPECT_EQ(AttrAt(c, 1), 0x1E) << c;
  EXPECT_EQ(AttrAt(10, 1), 7);
  EXPECT_EQ(Row(1), " Bo");
  EXPECT_EQ(window::WinTextAttr(), 0x1E);
}

TEST_F(FieldEditorTest, RemovingClearsTheCellTheLastCharacterLeft) {
  EXPECT_EQ(Edit(10, "Alice", {key::kHome, key::kDel, key::kEnd, key::kBackspace}), "lic");
  ASSERT_EQ(watched.seen.size(), 5u);
  EXPECT_EQ(ScreenWatchKeys::Text(watched.seen[2], 1, 1, 8), " lice   ");
  EXPECT_EQ(ScreenWatchKeys::Text(watched.seen[4], 1, 1, 8), " lic    ");
}

TEST_F(FieldEditorTest, PromptAndFieldMoveToTheNextRowNearTheRightEdge) {
  window::WinGotoXY(40, 3);
  watched.Push(key::kEnter);
  EXPECT_EQ(editor::EditField(50, "", "Alice", 1).text, "Alice");
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Row(4), "Alice");

  window::WinGotoXY(1, 6);
  watched.Push(key::kEnter);
  editor::EditField(50, "Name:", "Bob", 1);
  EXPECT_EQ(Row(6), "Name: Bob");
}

// A text that has no storage at all, as a default-made view, is an empty
// field (the sanitizer build checks that nothing reads through its null).
TEST_F(FieldEditorTest, AnInitialTextWithoutStorageIsAnEmptyField) {
  EXPECT_EQ(Edit(10, std::string_view(), {K('a')}), "a");
  EXPECT_EQ(Edit(10, std::string_view(), {}), "");
}

TEST(LastChar, OfTexts) {
  EXPECT_EQ(editor::LastChar("C:\\BBS\\"), "\\");
  EXPECT_EQ(editor::LastChar("x"), "x");
  EXPECT_EQ(editor::LastChar(""), "");
}

}  // namespace
