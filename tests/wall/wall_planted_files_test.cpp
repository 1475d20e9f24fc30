// SPDX-License-Identifier: Apache-2.0
// What someone who may write in the wall's directory can plant there: a
// link under the name of the trim's temporary file or of the lock, or a
// wall that is no file at all. The door writes through none of them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "wall/trim_wall.h"
#include "wall/wall_file.h"
#include "wall/wall_paths.h"
#include "wall_world.h"

namespace fs = std::filesystem;

namespace {

struct Stat {
  mode_t mode = 0;
  uid_t owner = 0;
};

Stat StatOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return {st.st_mode, st.st_uid};
}

}  // namespace

class WallPlantedFilesTest : public WallWorld {
 protected:
  void SetUp() override {
    WallWorld::SetUp();
    fs::create_directory("elsewhere");
    WriteBytes(victim, "a file the door may write but must not");
    ASSERT_EQ(chmod(victim.c_str(), 0644), 0);
    // A wall that needs a trim, open to everyone and owned by another user
    // (where the test may give it away), as the attack had it.
    std::vector<wall::WallEntry> wall = Numbered(12);
    wall[1].Author = wall::KillMark;
    WriteWall(wall);
    ASSERT_EQ(chmod("scrawl.dat", 0666), 0);
    if (geteuid() == 0) {
      ASSERT_EQ(chown("scrawl.dat", kOtherUser, kOtherUser), 0);
    }
    maxEntries = 5;
  }

  void ExpectVictimUntouched() {
    std::string now = Bytes(victim);
    EXPECT_TRUE(now == "a file the door may write but must not") << "it holds " << now.size() << " bytes now";
    Stat st = StatOf(victim);
    EXPECT_EQ(st.mode & 07777, 0644u);
    EXPECT_EQ(st.owner, geteuid());
  }

  static constexpr uid_t kOtherUser = 4242;
  const std::string victim = "elsewhere/victim";
};

TEST_F(WallPlantedFilesTest, TheTrimRemovesAPlantedTemporaryFileAndWritesItsOwn) {
  struct Case {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a link to a file the door may write", [&] { fs::create_symlink(victim, "scrawl.tmp"); }},
      {"the same in capitals", [&] { fs::create_symlink(fs::absolute(victim), "SCRAWL.TMP"); }},
      {"a link to a file not there yet", [] { fs::create_symlink("elsewhere/new", "scrawl.tmp"); }},
      {"a hard link to the file", [&] { fs::create_hard_link(victim, "scrawl.tmp"); }},
  };
  std::string wallBefore = Bytes("scrawl.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("scrawl.dat", wallBefore);
    ASSERT_EQ(chmod("scrawl.dat", 0666), 0);
    c.plant();
    Trim();
    ExpectVictimUntouched();
    EXPECT_FALSE(fs::exists("elsewhere/new"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"entry 8", "entry 9", "entry 10", "entry 11", "entry 12"}));
    EXPECT_FALSE(fs::is_symlink("scrawl.dat"));
    EXPECT_EQ(StatOf("scrawl.dat").mode & 07777, 0666u) << "the new wall takes the old one's mode";
    for (const char* name : {"scrawl.tmp", "SCRAWL.TMP"}) EXPECT_FALSE(fs::is_symlink(name)) << name;
  }
}

TEST_F(WallPlantedFilesTest, APlantedLockLinkIsRefusedAndNothingIsCreatedThroughIt) {
  struct Case {
    const char* what;
    const char* target;
  } cases[] = {
      {"a link to a file the door may write", "elsewhere/victim"},
      {"a link to a file not there yet", "elsewhere/new"},
  };
  std::string wallBefore = Bytes("scrawl.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_symlink(c.target, "scrawl.lck");
    EXPECT_HALT(Trim(), 5);
    EXPECT_HALT(wall::AppendEntry(Entry("new"), kTestWatch), 5);
    ExpectVictimUntouched();
    EXPECT_FALSE(fs::exists("elsewhere/new"));
    EXPECT_TRUE(Bytes("scrawl.dat") == wallBefore);
    fs::remove("scrawl.lck");
  }
}

TEST_F(WallPlantedFilesTest, AWallThatIsNotARegularFileIsNeverTouched) {
  fs::remove("scrawl.dat");
  fs::create_directory("shared");
  ASSERT_EQ(mkfifo("shared/fifo", 0666), 0);
  fs::create_directory("shared/dir");
  struct Case {
    const char* what;
    const char* target;  // what scrawl.dat links to
    const char* beside;  // the directory a lock would be made in
  } cases[] = {
      {"a FIFO", "shared/fifo", "shared"},
      {"a directory", "shared/dir", "shared"},
      {"the null device, which takes every entry and keeps none", "/dev/null", "/dev"},
  };
  // Only a door that followed the wall into /dev makes this file; one
  // left by such a door would hide the next.
  const std::string devLock = "/dev/scrawl.lck";
  if (fs::is_regular_file(devLock) && fs::file_size(devLock) == 0) fs::remove(devLock);
  struct Operation {
    const char* what;
    std::function<void()> run;
  } operations[] = {
      {"writing", [] { wall::PrepareWall(kTestWatch); }},
      {"appending", [] { wall::AppendEntry(Entry("lost"), kTestWatch); }},
      {"erasing", [] { wall::EraseEntry(1, Entry("x"), kTestWatch); }},
      {"trimming", [this] { Trim(); }},
  };
  for (const Case& c : cases) {
    fs::create_symlink(c.target, "scrawl.dat");
    for (const Operation& op : operations) {
      SCOPED_TRACE(std::string(c.what) + ", " + op.what);
      EXPECT_HALT(op.run(), 5);
      EXPECT_FALSE(fs::exists(std::string(c.beside) + "/scrawl.lck"));
      EXPECT_FALSE(fs::exists(std::string(c.beside) + "/scrawl.tmp"));
    }
    fs::remove("scrawl.dat");
  }
  struct stat st;
  ASSERT_EQ(lstat("shared/fifo", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(fs::is_empty("shared/dir"));
  if (fs::exists(devLock)) fs::remove(devLock);
}

TEST_F(WallPlantedFilesTest, AWallLinkedByAnotherUserInASharedDirectoryIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user takes root";
  const std::string wallBefore = Bytes("scrawl.dat");
  fs::rename("scrawl.dat", "elsewhere/wall.dat");
  fs::create_symlink(victim, "scrawl.dat");
  ASSERT_EQ(lchown("scrawl.dat", kOtherUser, kOtherUser), 0);
  ASSERT_EQ(chmod(".", 0775), 0);
  for (const char* what : {"reading", "appending", "trimming"}) {
    SCOPED_TRACE(what);
    if (std::string(what) == "reading") EXPECT_HALT(wall::WallPath(), 5);
    if (std::string(what) == "appending") EXPECT_HALT(wall::AppendEntry(Entry("lost"), kTestWatch), 5);
    if (std::string(what) == "trimming") EXPECT_HALT(Trim(), 5);
    ExpectVictimUntouched();
    EXPECT_FALSE(fs::exists("elsewhere/scrawl.lck"));
  }
  // The same link is followed where nobody else may write, and when the
  // door's own user made it.
  ASSERT_EQ(chmod(".", 0755), 0);
  fs::remove("scrawl.dat");
  fs::create_symlink("elsewhere/wall.dat", "scrawl.dat");
  ASSERT_EQ(lchown("scrawl.dat", kOtherUser, kOtherUser), 0);
  EXPECT_EQ(wall::WallPath(), "elsewhere/wall.dat");
  ASSERT_EQ(chmod(".", 0775), 0);
  ASSERT_EQ(lchown("scrawl.dat", geteuid(), getegid()), 0);
  EXPECT_EQ(wall::WallPath(), "elsewhere/wall.dat");
  EXPECT_TRUE(Bytes("elsewhere/wall.dat") == wallBefore);
}

// The name of the wall changed while the lock was waited for: the fault
// seam's call for the lock is the moment another process would have used.
class WallSwappedWhileWaitingTest : public WallPlantedFilesTest {
 protected:
  void SwapAtTheLock(const std::function<void()>& swap) {
    platform::SetFileFault([swap, done = false](platform::FileOp op, const std::string& path) mutable {
      if (op == platform::FileOp::kLock && !done && path.find("scrawl.lck") != std::string::npos) {
        done = true;
        swap();
      }
      return 0;
    });
  }
  void TearDown() override {
    platform::SetFileFault({});
    WallPlantedFilesTest::TearDown();
  }
};

TEST_F(WallSwappedWhileWaitingTest, ALinkOfAnotherUserPutInPlaceOfTheWallIsNeverWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user takes root";
  ASSERT_EQ(chmod(".", 0775), 0);
  const std::string wallBefore = Bytes("scrawl.dat");
  struct Operation {
    const char* what;
    std::function<void()> run;
  } operations[] = {
      {"preparing", [] { wall::PrepareWall(kTestWatch); }},
      {"appending", [] { wall::AppendEntry(Entry("lost"), kTestWatch); }},
      {"erasing", [] { wall::EraseEntry(1, Entry("entry 1"), kTestWatch); }},
      {"trimming", [this] { Trim(); }},
  };
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.what);
    WriteBytes("scrawl.dat", wallBefore);
    SwapAtTheLock([this] {
      fs::create_symlink(fs::absolute(victim), ".x");
      ASSERT_EQ(lchown(".x", kOtherUser, kOtherUser), 0);
      fs::rename(".x", "scrawl.dat");
    });
    EXPECT_HALT(op.run(), 5);
    platform::SetFileFault({});
    ExpectVictimUntouched();
    EXPECT_FALSE(fs::exists("scrawl.tmp"));
    fs::remove("scrawl.dat");
  }
}

TEST_F(WallSwappedWhileWaitingTest, AWallReplacedMeanwhileIsTheOneWritten) {
  // Another node's trim put a new wall in place while this one waited.
  std::vector<wall::WallEntry> trimmed = {Entry("entry 11"), Entry("entry 12")};
  SwapAtTheLock([&] {
    WriteWall(trimmed, "new.dat");
    fs::rename("new.dat", "scrawl.dat");
  });
  ASSERT_TRUE(wall::AppendEntry(Entry("entry 13"), kTestWatch));
  EXPECT_EQ(Names(), (std::vector<std::string>{"entry 11", "entry 12", "entry 13"}));
}
