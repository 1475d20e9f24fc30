// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/files/files.h"
#include "support/fake_world.h"
#include "support/temp_dir.h"

using platform::ResolvePath;

class ResolvePathTest : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    std::filesystem::create_directories("Bbs/Drop");
    WriteBytes("scrawl.ans", "title");
    WriteBytes("Bbs/Drop/door.sys", "COM1:");
  }
  TempDir dir;
};

TEST_F(ResolvePathTest, FindsEachPartWithoutRegardToCase) {
  struct Case {
    const char* dosName;
    const char* path;
  } cases[] = {
      {"SCRAWL.ANS", "scrawl.ans"},
      {"scrawl.ans", "scrawl.ans"},
      {"bbs\\drop\\DOOR.SYS", "Bbs/Drop/door.sys"},
      {"BBS/DROP/Door.Sys", "Bbs/Drop/door.sys"},
      {"bbs\\drop\\", "Bbs/Drop/"},
      {".\\BBS\\..\\Scrawl.Ans", "./Bbs/../scrawl.ans"},
      // Nothing matches: the spelling stays, so a new file gets it.
      {"SCRAWL.DAT", "SCRAWL.DAT"},
      {"bbs\\none\\DOOR.SYS", "Bbs/none/DOOR.SYS"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.dosName), c.path) << c.dosName;
}

TEST_F(ResolvePathTest, ResolvesBelowAnAbsoluteDirectory) {
  EXPECT_EQ(ResolvePath(dir.Path() + "\\BBS\\DROP\\DOOR.SYS"), dir.Path() + "/Bbs/Drop/door.sys");
}

TEST_F(ResolvePathTest, PrefersTheExactSpellingThenTheFirstInByteOrder) {
  WriteBytes("SCRAWL.ANS", "other");
  EXPECT_EQ(ResolvePath("scrawl.ans"), "scrawl.ans");
  EXPECT_EQ(ResolvePath("SCRAWL.ANS"), "SCRAWL.ANS");
  EXPECT_EQ(ResolvePath("Scrawl.Ans"), "SCRAWL.ANS");
}

TEST_F(ResolvePathTest, OpensAndCreatesThroughResolvedNames) {
  platform::DosFile file;
  file.Reset("SCRAWL.ANS", 1);
  char c = 0;
  file.Read(&c);
  EXPECT_EQ(c, 't');
  file.Close();

  file.Rewrite("BBS\\DROP\\NEW.DAT", 1);
  file.Close();
  EXPECT_TRUE(std::filesystem::exists("Bbs/Drop/NEW.DAT"));
}

TEST_F(ResolvePathTest, NamesInADirectoryAreItsEntriesAlone) {
  std::vector<std::string> names = platform::NamesIn(".");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Bbs", "scrawl.ans"}));
  EXPECT_EQ(platform::NamesIn("Bbs/Drop"), std::vector<std::string>{"door.sys"});
  EXPECT_TRUE(platform::NamesIn("Bbs/none").empty());
  EXPECT_TRUE(platform::NamesIn("scrawl.ans").empty()) << "a file has no names";
}
