// SPDX-License-Identifier: Apache-2.0
#include "config/config_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/record/wall_config.h"
#include "platform/screen/text_screen.h"
#include "support/fake_world.h"
#include "support/temp_dir.h"

namespace {

namespace key = platform::key;

class ConfigEditorTest : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    config::WallConfig = config::WallConfigRecord{};
  }
  std::string Saved() const { return ReadBytes(dir.Path() + "/scrawl.cfg"); }
  void Quit() {
    keys.Push(key::kUp);
    keys.Push(key::kEnter);
  }
  TempDir dir;
};

TEST_F(ConfigEditorTest, NoFileAndQuitAtOnceWritesZeros) {
  Quit();
  editor::RunConfigEditor();
  EXPECT_EQ(Saved(), std::string(172, '\0'));
  // Said on the first screen line, before any editing, with the warnings;
  // the screen is blank below for the closing line.
  EXPECT_EQ(Row(1), "No scrawl.cfg here and no sample found: beginning from zeros.");
  EXPECT_EQ(Row(2), "Warning: Max Wall Entries is 0: the wall is emptied each time a caller quits.");
  EXPECT_EQ(Row(3), "Warning: Sysop Security Level is 0: every caller may erase.");
  EXPECT_EQ(Row(4), "");
}

TEST_F(ConfigEditorTest, ChangesLiveInMemoryUntilQuitAndAreAllSaved) {
  keys.Push(key::kEnter);  // names
  keys.Type("Joe Sysop\rJoe's BBS\r");
  keys.Push(key::kEsc);  // no choice: the menu comes back
  keys.Push(key::kDown);
  keys.Push(key::kEnter);
  keys.Type("-5\r");
  for (int i = 0; i < 2; ++i) keys.Push(key::kDown);
  keys.Push(key::kEnter);
  keys.Type("C:\\BBS\\\r");
  for (int i = 0; i < 3; ++i) keys.Push(key::kDown);
  keys.Push(key::kEnter);
  keys.Type("255\r");
  Quit();
  editor::RunConfigEditor();

  config::WallConfig = config::WallConfigRecord{};
  config::LoadConfig();
  EXPECT_EQ(config::WallConfig.SysopName, "Joe Sysop");
  EXPECT_EQ(config::WallConfig.BbsName, "Joe's BBS");
  EXPECT_EQ(config::WallConfig.SysopLevel, -5);
  EXPECT_EQ(config::WallConfig.Reserved, 0);
  EXPECT_EQ(config::WallConfig.DropPath, "C:\\BBS");
  EXPECT_EQ(config::WallConfig.MaxEntries, 255);
  EXPECT_EQ(Saved().size(), 172u);
}

TEST_F(ConfigEditorTest, LeavingWithValuesThatLoseEntriesOrLetAnyoneEraseWarnsAndStillSaves) {
  struct Case {
    int16_t level;
    uint8_t entries;
    std::vector<std::string> lines;
  };
  const std::string kEmptied = "Warning: Max Wall Entries is 0: the wall is emptied each time a caller quits.";
  const Case cases[] = {
      {0, 0, {kEmptied, "Warning: Sysop Security Level is 0: every caller may erase."}},
      {-5, 50, {"Warning: Sysop Security Level is -5: every caller may erase."}},
      {100, 0, {kEmptied}},
      {1, 1, {}},
  };
  for (const Case& c : cases) {
    std::string bytes(172, '\0');
    bytes[102] = static_cast<char>(c.level & 0xFF);
    bytes[103] = static_cast<char>((c.level >> 8) & 0xFF);
    bytes[171] = static_cast<char>(c.entries);
    WriteBytes("scrawl.cfg", bytes);
    platform::Screen().cursorCol = 1;
    platform::Screen().cursorRow = 1;
    Quit();
    editor::RunConfigEditor();
    editor::ShowConfigWarnings();
    EXPECT_EQ(Saved(), bytes) << "written as chosen";
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(Row(static_cast<int>(i) + 1), c.lines[i]) << c.level;
    EXPECT_EQ(Row(static_cast<int>(c.lines.size()) + 1), "") << c.level;
  }
}

TEST_F(ConfigEditorTest, QuittingUnchangedRewritesTheSameBytes) {
  std::string bytes(172, '\x5A');
  bytes[0] = 2;
  bytes[51] = 0;
  bytes[104] = 1;
  bytes[105] = 65;
  WriteBytes("scrawl.cfg", bytes);
  Quit();
  editor::RunConfigEditor();
  EXPECT_EQ(Saved(), bytes);
}

TEST_F(ConfigEditorTest, ShortFileEndsBeforeTheMenu) {
  WriteBytes("scrawl.cfg", std::string(100, '\0'));
  EXPECT_HALT(editor::RunConfigEditor(), 100);
  EXPECT_EQ(Row(11), "") << "no menu was drawn";
  EXPECT_EQ(Saved().size(), 100u);
}

}  // namespace
