// SPDX-License-Identifier: Apache-2.0
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "support/fake_world.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using platform::FileOp;

class FileOpsTest : public FakeWorld {
 protected:
  TempDir dir;
};

TEST_F(FileOpsTest, CanOpenForReadingOnlyWhatIsAReadableFile) {
  fs::create_directory("bbs");
  WriteBytes("scrawl.cfg", "");
  EXPECT_TRUE(platform::CanOpenForReading("scrawl.cfg"));
  EXPECT_TRUE(platform::CanOpenForReading("SCRAWL.CFG"));
  EXPECT_FALSE(platform::CanOpenForReading(""));
  EXPECT_FALSE(platform::CanOpenForReading("scrawl.dat"));
  EXPECT_FALSE(platform::CanOpenForReading("bbs"));
  platform::SetFileFault([](FileOp, const std::string&) { return EACCES; });
  EXPECT_FALSE(platform::CanOpenForReading("scrawl.cfg"));
}

TEST_F(FileOpsTest, EntryExistsForFilesAndDirectoriesInAnyCase) {
  fs::create_directory("Bbs");
  WriteBytes("Bbs/DOOR.SYS", "");
  EXPECT_TRUE(platform::EntryExists("bbs\\door.sys"));
  EXPECT_TRUE(platform::EntryExists("BBS"));
  EXPECT_FALSE(platform::EntryExists("bbs\\dorinfo1.def"));
  EXPECT_FALSE(platform::EntryExists(""));
}

TEST_F(FileOpsTest, AppendTextLineCreatesAndAddsCrLfLines) {
  platform::AppendTextLine("DEBUG01.QVD", " % first");
  platform::AppendTextLine("debug01.qvd", " % second");
  EXPECT_EQ(ReadBytes("DEBUG01.QVD"), " % first\r\n % second\r\n");
  EXPECT_FALSE(fs::exists("debug01.qvd"));
}

TEST_F(FileOpsTest, AppendTextLineFailuresAreRunTimeErrors) {
  WriteBytes("debug01.qvd", "kept\r\n");
  // Cannot be appended to and cannot be created: read-only.
  platform::SetFileFault([](FileOp op, const std::string&) {
    return op == FileOp::kOpen || op == FileOp::kCreate ? EACCES : 0;
  });
  EXPECT_HALT(platform::AppendTextLine("debug01.qvd", "x"), 5);
  platform::SetFileFault([](FileOp op, const std::string&) { return op == FileOp::kWrite ? ENOSPC : 0; });
  EXPECT_HALT(platform::AppendTextLine("debug01.qvd", "x"), 101);
  platform::SetFileFault({});
  EXPECT_HALT(platform::AppendTextLine("nodir/debug01.qvd", "x"), 3);
  EXPECT_EQ(ReadBytes("debug01.qvd"), "kept\r\n");
}

TEST_F(FileOpsTest, EraseAndRenameReportMissingFiles) {
  WriteBytes("SCRAWL.TMP", "wall");
  platform::EraseFile("scrawl.tmp");
  EXPECT_FALSE(fs::exists("SCRAWL.TMP"));
  EXPECT_HALT(platform::EraseFile("scrawl.tmp"), 2);
  EXPECT_HALT(platform::RenameFile("scrawl.tmp", "scrawl.dat"), 2);
  EXPECT_HALT(platform::EraseFile("nodir\\scrawl.tmp"), 3);
  WriteBytes("scrawl.dat", "wall");
  platform::SetFileFault([](FileOp op, const std::string&) { return op == FileOp::kErase ? EACCES : 0; });
  EXPECT_HALT(platform::EraseFile("scrawl.dat"), 5);
  EXPECT_TRUE(fs::exists("scrawl.dat"));
}

TEST_F(FileOpsTest, RenameReplacesTheTargetWithoutAMomentWithoutIt) {
  WriteBytes("scrawl.dat", "old wall");
  // A reader on another node keeps opening the wall while it is replaced
  // again and again: it must always find a whole wall.
  pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    for (int i = 0; i < 20000; ++i) {
      std::string seen = ReadBytes("scrawl.dat");
      if (seen != "old wall" && seen != "new wall") _exit(1);
    }
    _exit(0);
  }
  for (int i = 0; i < 2000; ++i) {
    WriteBytes("scrawl.tmp", i % 2 ? "old wall" : "new wall");
    platform::RenameFile("SCRAWL.TMP", "SCRAWL.DAT");
  }
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader found no whole wall";
  EXPECT_FALSE(fs::exists("scrawl.tmp"));
  EXPECT_FALSE(fs::exists("SCRAWL.DAT")) << "the target's existing spelling is kept";
  EXPECT_EQ(ReadBytes("scrawl.dat"), "old wall");
}

TEST_F(FileOpsTest, FollowLinksGoesToTheEndOfAChain) {
  fs::create_directories("share/walls");
  fs::create_directory("node1");
  WriteBytes("share/walls/scrawl.dat", "");
  fs::create_symlink("walls/scrawl.dat", "share/current");  // relative to its own directory
  fs::create_symlink("../share/current", "node1/scrawl.dat");
  fs::create_symlink(dir.Path() + "/node1/scrawl.dat", "scrawl.dat");
  EXPECT_EQ(platform::FollowLinks("SCRAWL.DAT"), dir.Path() + "/node1/../share/walls/scrawl.dat");
  EXPECT_EQ(platform::FollowLinks("share\\walls\\SCRAWL.DAT"), "share/walls/scrawl.dat");
  EXPECT_EQ(platform::FollowLinks("none.dat"), "none.dat");
  fs::create_symlink("loop", "loop");
  EXPECT_EQ(platform::FollowLinks("loop"), "loop");
}

TEST_F(FileOpsTest, ChangeDirFindsTheDirectoryInAnyCaseAndComesBack) {
  fs::create_directory("Doors");
  std::string start;
  ASSERT_TRUE(platform::GetCurrentDir(start));
  EXPECT_EQ(fs::path(start), fs::canonical(dir.Path()));
  EXPECT_TRUE(platform::ChangeDir("DOORS\\"));
  std::string now;
  ASSERT_TRUE(platform::GetCurrentDir(now));
  EXPECT_EQ(now, start + "/Doors");
  EXPECT_TRUE(platform::ChangeDir(""));
  ASSERT_TRUE(platform::GetCurrentDir(now));
  EXPECT_EQ(now, start + "/Doors");
  EXPECT_FALSE(platform::ChangeDir("missing"));
  EXPECT_TRUE(platform::ChangeDir(start));
}

TEST_F(FileOpsTest, GetEnvIsEmptyForAnUnsetVariable) {
  setenv("QV_DEBUG", "on", 1);
  EXPECT_EQ(platform::GetEnv("QV_DEBUG"), "on");
  unsetenv("QV_DEBUG");
  EXPECT_EQ(platform::GetEnv("QV_DEBUG"), "");
}

TEST_F(FileOpsTest, ProgramDirIsWhereThisProgramLies) {
  const std::string programDir = platform::ProgramDir();
  ASSERT_FALSE(programDir.empty());
  EXPECT_EQ(programDir.back(), '/');
  EXPECT_TRUE(fs::exists(programDir + "platform_tests"));
}

TEST_F(FileOpsTest, ReplaceFileWritesBesideRenamesAndThenSyncsTheDirectory) {
  fs::create_directory("wall");
  WriteBytes("wall/Scrawl.Dat", "old!");
  ASSERT_EQ(chmod("wall/Scrawl.Dat", 0640), 0);
  std::vector<std::string> steps;
  platform::SetFileFault([&](FileOp op, const std::string& path) {
    if (op == FileOp::kCreate || op == FileOp::kRename || op == FileOp::kFlush)
      steps.push_back(std::to_string(static_cast<int>(op)) + " " + path);
    return 0;
  });
  platform::DosFile like;
  like.Reset("wall/scrawl.dat", 4);
  platform::ReplaceFile("wall/scrawl.dat", "scrawl.tmp", 4, like, [](platform::DosFile& temp) { temp.Write("new!"); });
  like.Close();
  platform::SetFileFault({});
  auto step = [](FileOp op, const char* path) { return std::to_string(static_cast<int>(op)) + " " + path; };
  EXPECT_EQ(steps, (std::vector<std::string>{step(FileOp::kCreate, "wall/scrawl.tmp"),
                                             step(FileOp::kFlush, "wall/scrawl.tmp"),
                                             step(FileOp::kRename, "wall/scrawl.tmp"),
                                             step(FileOp::kFlush, "wall/Scrawl.Dat")}))
      << "the file flushed before the rename, the directory after it";
  EXPECT_EQ(ReadBytes("wall/Scrawl.Dat"), "new!");
  EXPECT_FALSE(fs::exists("wall/scrawl.tmp"));
  struct stat st;
  ASSERT_EQ(stat("wall/Scrawl.Dat", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the new file takes the old one's mode";
}

TEST_F(FileOpsTest, ReplaceFileWithBytesTakesTheOldFilesModeOrMakesANewOne) {
  WriteBytes("state.txt", "old");
  ASSERT_EQ(chmod("state.txt", 0604), 0);
  platform::ReplaceFile("state.txt", "state.tmp", "new state");
  platform::ReplaceFile("fresh.txt", "fresh.tmp", "");
  EXPECT_EQ(ReadBytes("state.txt"), "new state");
  EXPECT_EQ(ReadBytes("fresh.txt"), "");
  EXPECT_FALSE(fs::exists("state.tmp") || fs::exists("fresh.tmp"));
  struct stat st;
  ASSERT_EQ(stat("state.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}
