// SPDX-License-Identifier: Apache-2.0
#include "config/config_menu.h"

#include <gtest/gtest.h>

#include <cstring>

#include "config/field_editor.h"
#include "config/record/wall_config.h"
#include "config/window/text_window.h"
#include "editor_world.h"

namespace {

namespace key = platform::key;
using Screen = platform::TextScreen;

class ConfigMenuTest : public EditorWorld {
 protected:
  void SetUp() override {
    EditorWorld::SetUp();
    config::WallConfig = config::WallConfigRecord{};
    blank = platform::Screen();
  }

  void Type(std::string_view text) { watched.Type(text); }
  void Push(uint16_t code) { watched.Push(code); }
  const Screen& Seen(size_t i) const { return watched.seen.at(i); }
  static std::string Text(const Screen& s, int row, int col, int count) {
    return ScreenWatchKeys::Text(s, row, col, count);
  }
  bool BackToBlank() const { return std::memcmp(platform::Screen().cells, blank.cells, sizeof blank.cells) == 0; }

  Screen blank;
};

TEST_F(ConfigMenuTest, MenuWindowLabelsTitlesAndBar) {
  Push(key::kEsc);
  EXPECT_EQ(editor::ConfigMenu(), 0);
  const Screen& s = Seen(0);
  const char* labels[] = {"System Information  ", "Sysop Security Level", "Dropfile Path       ",
                          "Max Wall Entries    ", "QUIT TO DOS         "};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Text(s, 11 + i, 7, 20), labels[i]);
    EXPECT_EQ(s.At(7, 11 + i).attr, i == 0 ? 10 : 112) << "the bar starts on item 1";
  }
  EXPECT_EQ(s.At(6, 11).attr, 10);
  EXPECT_EQ(s.At(27, 11).attr, 10);
  EXPECT_EQ(s.At(28, 11).attr, 112);
  EXPECT_EQ(Text(s, 10, 7, 13), "Scrawlbox 1.0");
  EXPECT_EQ(s.At(7, 10).attr, 124);
  EXPECT_EQ(Text(s, 16, 8, 20), "Configuration Editor");
  EXPECT_EQ(s.At(27, 16).attr, 124);
  EXPECT_EQ(s.At(28, 16).ch, 0xDB);
  EXPECT_EQ(s.At(5, 10).ch, 0xDB);
  EXPECT_EQ(s.At(5, 10).attr, 7);
  EXPECT_EQ(s.At(31, 17).ch, 0xB1);
  EXPECT_EQ(s.At(31, 17).attr, 8);
  EXPECT_TRUE(s.CursorHidden());
  EXPECT_TRUE(BackToBlank()) << "the menu window closes at the end of the cycle";
}

TEST_F(ConfigMenuTest, EscMakesNoChoiceAndTheNextCycleStartsOnItemOne) {
  Push(key::kDown);
  Push(key::kDown);
  Push(key::kEsc);
  EXPECT_EQ(editor::ConfigMenu(), 0);
  Push(key::kUp);
  Push(key::kEnter);
  EXPECT_EQ(editor::ConfigMenu(), editor::QuitItem());
  EXPECT_TRUE(BackToBlank());
  EXPECT_FALSE(platform::Screen().CursorHidden()) << "the thin cursor after the menu";
}

TEST_F(ConfigMenuTest, NamesDialogAsksForBothNamesInTurn) {
  config::WallConfig.BbsName = "Old Board";
  Push(key::kEnter);  // item 1
  Type("Joe Sysop\r");
  Push(key::kEsc);  // keeps the BBS name
  EXPECT_EQ(editor::ConfigMenu(), 1);
  EXPECT_EQ(config::WallConfig.SysopName, "Joe Sysop");
  EXPECT_EQ(config::WallConfig.BbsName, "Old Board");

  const Screen& first = Seen(1);  // the first key of the first name
  EXPECT_EQ(first.At(10, 20).ch, 0xC9);
  EXPECT_EQ(first.At(10, 20).attr, 10);
  EXPECT_EQ(Text(first, 21, 11, 33), "Please enter your name as sysop. ");
  EXPECT_EQ(first.At(11, 21).attr, 15);
  EXPECT_EQ(Text(first, 22, 11, 52), std::string(52, ' ')) << "no file: the field opens empty";
  EXPECT_EQ(first.cursorCol, 12);
  EXPECT_EQ(first.cursorRow, 22);
  EXPECT_EQ(Text(first, 11, 7, 20), "System Information  ") << "over the menu window";

  const Screen& second = Seen(11);  // after the nine letters and Enter
  EXPECT_EQ(Text(second, 21, 11, 28), "Please enter your BBS name. ");
  EXPECT_EQ(Text(second, 22, 12, 10), "Old Board ");
  EXPECT_TRUE(BackToBlank());
}

TEST_F(ConfigMenuTest, LevelDialog) {
  struct Case {
    const char* typed;
    int16_t level;
  } cases[] = {{" 250 xyz\r", 250}, {"-5\r", -5}, {"\r\r100\r", 100}, {"abc\r40000\r-32769\r-32768\r", -32768},
               {"$7FFF\r", 32767}};
  for (const Case& c : cases) {
    watched.seen.clear();
    config::WallConfig.SysopLevel = 1;
    Push(key::kDown);
    Push(key::kEnter);
    Type(c.typed);
    EXPECT_EQ(editor::ConfigMenu(), 2);
    EXPECT_EQ(config::WallConfig.SysopLevel, c.level) << c.typed;
    EXPECT_TRUE(BackToBlank());
  }
  const Screen& s = Seen(2);  // the first key of the reply
  EXPECT_EQ(Text(s, 20, 19, 42), "[ Please enter your sysop security level ]");
  EXPECT_EQ(s.At(19, 20).attr, 15);
  EXPECT_EQ(s.At(18, 20).ch, 0xCD);
  EXPECT_EQ(Text(s, 21, 11, 4), " -> ");
  EXPECT_EQ(s.cursorCol, 15);
  EXPECT_EQ(s.cursorStart, 6);
  EXPECT_EQ(s.cursorEnd, 6);
  EXPECT_EQ(s.At(10, 23).ch, ' ') << "three rows high";
}

TEST_F(ConfigMenuTest, PathDialogDropsOneTrailingBackslash) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {{"/srv/bbs/node1\r", "/srv/bbs/node1"},
               {"C:\\BBS\\\r", "C:\\BBS"},
               {"C:\\BBS\\\\\r", "C:\\BBS\\"},
               {"\\\r", ""}};
  for (const Case& c : cases) {
    watched.seen.clear();
    for (int i = 0; i < 2; ++i) Push(key::kUp);
    Push(key::kUp);
    Push(key::kEnter);
    Type(c.typed);
    EXPECT_EQ(editor::ConfigMenu(), 3);
    EXPECT_EQ(config::WallConfig.DropPath, c.stored);
  }
  const Screen& s = Seen(4);
  EXPECT_EQ(Text(s, 20, 12, 56), "[ Enter the path to your DORINFOx.DEF or DOOR.SYS file ]");
  EXPECT_EQ(s.At(5, 20).ch, 0xC9);
  EXPECT_EQ(s.At(74, 20).ch, 0xBB);
  EXPECT_EQ(Text(s, 21, 7, 6), "C:\\BBS") << "the path in force is shown for editing";
}

TEST_F(ConfigMenuTest, EntriesDialog) {
  config::WallConfig.MaxEntries = 9;
  for (int i = 0; i < 3; ++i) Push(key::kDown);
  Push(key::kEnter);
  Type("256\r-1\r255\r");
  EXPECT_EQ(editor::ConfigMenu(), 4);
  EXPECT_EQ(config::WallConfig.MaxEntries, 255);
  const Screen& s = Seen(4);
  EXPECT_EQ(Text(s, 21, 11, 54), "Please enter the maximum number of entries to keep: > ");
  EXPECT_EQ(s.cursorCol, 65);
  EXPECT_EQ(s.At(10, 23).ch, 0xC8) << "four rows high";
}

TEST_F(ConfigMenuTest, EditingKeepsTheBytesAfterEachText) {
  std::memset(static_cast<void*>(&config::WallConfig), 0xA5, sizeof config::WallConfig);
  config::WallConfig.SysopName = "Alexander";
  config::WallConfig.BbsName = "Board";
  config::WallConfigRecord before = config::WallConfig;
  Push(key::kEnter);
  Type("Al\r\r");
  editor::ConfigMenu();
  EXPECT_EQ(config::WallConfig.SysopName, "Al");
  before.SysopName.length = 2;
  before.SysopName.chars[0] = 'A';
  before.SysopName.chars[1] = 'l';
  EXPECT_EQ(std::memcmp(&config::WallConfig, &before, sizeof before), 0);
}

}  // namespace
