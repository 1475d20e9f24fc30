// SPDX-License-Identifier: Apache-2.0
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstring>

#include "config/record/wall_config.h"
#include "platform/files/files.h"
#include "support/fake_world.h"
#include "support/temp_dir.h"

namespace {

// A record as the editor may leave it: texts shorter than their fields with
// old bytes after them, the reserved byte set.
std::string SampleRecord() {
  std::string bytes(172, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x80 + i % 64);
  bytes[0] = 3;
  std::memcpy(&bytes[1], "Joe", 3);
  bytes[51] = 9;
  std::memcpy(&bytes[52], "Joe's BBS", 9);
  bytes[102] = '\xFF';
  bytes[103] = '\xFF';
  bytes[104] = 1;
  bytes[105] = 6;
  std::memcpy(&bytes[106], "C:\\BBS", 6);
  bytes[171] = '\xFF';
  return bytes;
}

class ConfigFileTest : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    config::WallConfig = config::WallConfigRecord{};
  }
  TempDir dir;
};

TEST_F(ConfigFileTest, FieldsLieWhereTheDoorReadsThem) {
  WriteBytes("scrawl.cfg", SampleRecord());
  config::LoadConfig();
  EXPECT_EQ(config::WallConfig.SysopName, "Joe");
  EXPECT_EQ(config::WallConfig.BbsName, "Joe's BBS");
  EXPECT_EQ(config::WallConfig.SysopLevel, -1);
  EXPECT_EQ(config::WallConfig.Reserved, 1);
  EXPECT_EQ(config::WallConfig.DropPath, "C:\\BBS");
  EXPECT_EQ(config::WallConfig.MaxEntries, 255);

  std::string level100 = SampleRecord();
  level100[102] = 0x64;
  level100[103] = 0x00;
  WriteBytes("scrawl.cfg", level100);
  config::LoadConfig();
  EXPECT_EQ(config::WallConfig.SysopLevel, 100);
}

TEST_F(ConfigFileTest, SavedRecordReadsBackByteForByte) {
  WriteBytes("scrawl.cfg", SampleRecord());
  config::LoadConfig();
  config::SaveConfig();
  EXPECT_EQ(ReadBytes(dir.Path() + "/scrawl.cfg"), SampleRecord());
}

TEST_F(ConfigFileTest, LongerFileIsReadAsItsFirstRecordAndWrittenBackShort) {
  WriteBytes("scrawl.cfg", SampleRecord() + std::string(28, 'x'));
  config::LoadConfig();
  EXPECT_EQ(config::WallConfig.BbsName, "Joe's BBS");
  config::SaveConfig();
  EXPECT_EQ(ReadBytes(dir.Path() + "/scrawl.cfg"), SampleRecord());
}

TEST_F(ConfigFileTest, NameIsFoundWithoutRegardToCase) {
  WriteBytes("SCRAWL.CFG", SampleRecord());
  config::LoadConfig();
  EXPECT_EQ(config::WallConfig.SysopName, "Joe");
  config::WallConfig.MaxEntries = 7;
  config::SaveConfig();
  EXPECT_EQ(ReadBytes(dir.Path() + "/SCRAWL.CFG")[171], 7) << "the file that was there is rewritten";
}

TEST_F(ConfigFileTest, FailuresEndWithTheirRunTimeErrors) {
  EXPECT_HALT(config::LoadConfig(), 2);

  WriteBytes("scrawl.cfg", SampleRecord().substr(0, 171));
  EXPECT_HALT(config::LoadConfig(), 100);

  WriteBytes("scrawl.cfg", SampleRecord());
  // As a read-only file answers a non-root opener.
  platform::SetFileFault([](platform::FileOp op, const std::string&) { return op == platform::FileOp::kOpen ? EACCES : 0; });
  EXPECT_HALT(config::LoadConfig(), 5);

  platform::SetFileFault([](platform::FileOp op, const std::string&) { return op == platform::FileOp::kCreate ? EROFS : 0; });
  EXPECT_HALT(config::SaveConfig(), 5);
  EXPECT_EQ(ReadBytes(dir.Path() + "/scrawl.cfg"), SampleRecord()) << "a create that fails leaves the file";
  platform::SetFileFault([](platform::FileOp op, const std::string&) { return op == platform::FileOp::kWrite ? ENOSPC : 0; });
  EXPECT_HALT(config::SaveConfig(), 101);
  platform::SetFileFault([](platform::FileOp op, const std::string&) { return op == platform::FileOp::kFlush ? EIO : 0; });
  EXPECT_HALT(config::SaveConfig(), 101);
}

TEST_F(ConfigFileTest, AFailedSaveLeavesTheOldFileForTheDoor) {
  WriteBytes("scrawl.cfg", SampleRecord());
  config::WallConfig.MaxEntries = 7;
  platform::SetFileFault([](platform::FileOp op, const std::string&) { return op == platform::FileOp::kWrite ? ENOSPC : 0; });
  EXPECT_HALT(config::SaveConfig(), 101);
  platform::SetFileFault({});
  EXPECT_EQ(ReadBytes(dir.Path() + "/scrawl.cfg"), SampleRecord());

  // An existing file that may not be written is refused before anything.
  platform::SetFileFault([](platform::FileOp op, const std::string& path) {
    return op == platform::FileOp::kOpen && !path.ends_with(".new") ? EACCES : 0;
  });
  EXPECT_HALT(config::SaveConfig(), 5);
  platform::SetFileFault({});

  config::SaveConfig();
  EXPECT_EQ(ReadBytes(dir.Path() + "/scrawl.cfg").size(), 172u);
  EXPECT_EQ(ReadBytes(dir.Path() + "/scrawl.cfg")[171], 7);
}

TEST_F(ConfigFileTest, SavingKeepsTheFilesModeAndALinkInPlace) {
  WriteBytes("shared.cfg", SampleRecord());
  ASSERT_EQ(chmod("shared.cfg", 0640), 0);
  ASSERT_EQ(symlink("shared.cfg", "scrawl.cfg"), 0);
  config::LoadConfig();
  config::SaveConfig();
  struct stat st;
  ASSERT_EQ(lstat("scrawl.cfg", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat("shared.cfg", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadBytes(dir.Path() + "/shared.cfg"), SampleRecord());
}

}  // namespace
