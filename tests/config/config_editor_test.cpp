#include "config/config_editor.h"

#include <gtest/gtest.h>

#include "config/record/wall_config.h"
#include "support/fake_world.h"
#include "support/temp_dir.h"

namespace {

namespace key = platform::key;

class ConfigEditorTest : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    WallConfig = WallConfigRecord{};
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
  RunConfigEditor();
  EXPECT_EQ(Saved(), std::string(172, '\0'));
  EXPECT_EQ(Row(1), "") << "the screen is blank again for the closing line";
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
  RunConfigEditor();

  WallConfig = WallConfigRecord{};
  LoadConfig();
  EXPECT_EQ(WallConfig.SysopName, "Joe Sysop");
  EXPECT_EQ(WallConfig.BbsName, "Joe's BBS");
  EXPECT_EQ(WallConfig.SysopLevel, -5);
  EXPECT_EQ(WallConfig.Reserved, 0);
  EXPECT_EQ(WallConfig.DropPath, "C:\\BBS");
  EXPECT_EQ(WallConfig.MaxEntries, 255);
  EXPECT_EQ(Saved().size(), 172u);
}

TEST_F(ConfigEditorTest, QuittingUnchangedRewritesTheSameBytes) {
  std::string bytes(172, '\x5A');
  bytes[0] = 2;
  bytes[51] = 0;
  bytes[104] = 1;
  bytes[105] = 65;
  WriteBytes("scrawl.cfg", bytes);
  Quit();
  RunConfigEditor();
  EXPECT_EQ(Saved(), bytes);
}

TEST_F(ConfigEditorTest, ShortFileEndsBeforeTheMenu) {
  WriteBytes("scrawl.cfg", std::string(100, '\0'));
  EXPECT_HALT(RunConfigEditor(), 100);
  EXPECT_EQ(Row(11), "") << "no menu was drawn";
  EXPECT_EQ(Saved().size(), 100u);
}

}  // namespace
