// SPDX-License-Identifier: Apache-2.0
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/files/files.h"
#include "support/fake_world.h"
#include "support/temp_dir.h"

using platform::DosFile;
using platform::FileOp;

namespace {

struct Record {
  char text[8];  // long enough for every text the tests use
};

Record Rec(const char* text) {
  Record r{};
  std::memcpy(r.text, text, std::strlen(text) + 1);
  return r;
}

// Makes one operation fail with `err` as if the system had said so.
void Inject(FileOp which, int err) {
  platform::SetFileFault([which, err](FileOp op, const std::string&) { return op == which ? err : 0; });
}

}  // namespace

class DosFileTest : public FakeWorld {
 protected:
  TempDir dir;
};

TEST_F(DosFileTest, WritesAndReadsWholeRecordsByNumber) {
  DosFile file;
  file.Rewrite("wall.dat", sizeof(Record));
  for (const char* text : {"one", "two", "three"}) {
    Record r = Rec(text);
    file.Write(&r);
  }
  EXPECT_EQ(file.FileSize(), 3u);
  EXPECT_EQ(file.SizeInBytes(), 3 * sizeof(Record));
  EXPECT_TRUE(file.Eof());
  file.Close();

  file.Reset("WALL.DAT", sizeof(Record));
  EXPECT_EQ(file.FilePos(), 0u);
  file.Seek(1);
  Record r;
  file.Read(&r);
  EXPECT_STREQ(r.text, "two");
  EXPECT_EQ(file.FilePos(), 2u);
  EXPECT_FALSE(file.Eof());
  file.Read(&r);
  EXPECT_STREQ(r.text, "three");
  EXPECT_TRUE(file.Eof());
  // Back one record and over it, as an erase in place does.
  file.Seek(file.FilePos() - 1);
  r = Rec("<KILL>");
  file.Write(&r);
  file.Close();
  EXPECT_EQ(ReadBytes("wall.dat").substr(16, 6), "<KILL>");
  EXPECT_EQ(ReadBytes("wall.dat").size(), 3 * sizeof(Record));
}

TEST_F(DosFileTest, RewriteEmptiesAnExistingFileAndCreatesWithTheUmask) {
  WriteBytes("scrawl.tmp", "old contents");
  DosFile file;
  file.Rewrite("SCRAWL.TMP", 1);
  EXPECT_EQ(file.SizeInBytes(), 0u);
  file.Close();

  mode_t old = umask(027);
  file.Rewrite("fresh.dat", 1);
  file.Close();
  umask(old);
  struct stat st;
  ASSERT_EQ(stat("fresh.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DosFileTest, FailedOperationsEndWithTheirDosErrorCodes) {
  std::filesystem::create_directory("sub");
  WriteBytes("plain.dat", "x");
  WriteBytes("short.dat", std::string(12, 'r'));  // one record and a half
  struct Case {
    const char* what;
    std::function<void(DosFile&)> run;
    int code;
  } cases[] = {
      {"missing file", [](DosFile& f) { f.Reset("scrawl.cfg", 172); }, 2},
      {"missing directory", [](DosFile& f) { f.Reset("nodir\\scrawl.cfg", 172); }, 3},
      {"create in a missing directory", [](DosFile& f) { f.Rewrite("nodir\\scrawl.tmp", 1); }, 3},
      {"a file where a directory should be", [](DosFile& f) { f.Reset("plain.dat\\x", 1); }, 3},
      {"a directory opened as a file", [](DosFile& f) { f.Reset("SUB", 1); }, 5},
      {"read-only file opened read-write",
       [](DosFile& f) {
         Inject(FileOp::kOpen, EACCES);
         f.Reset("plain.dat", 1);
       },
       5},
      {"write-protected create",
       [](DosFile& f) {
         Inject(FileOp::kCreate, EROFS);
         f.Rewrite("new.dat", 1);
       },
       5},
      {"too many open files",
       [](DosFile& f) {
         Inject(FileOp::kOpen, EMFILE);
         f.Reset("plain.dat", 1);
       },
       4},
      {"short last record",
       [](DosFile& f) {
         Record r;
         f.Reset("short.dat", sizeof r);
         f.Read(&r);
         f.Read(&r);
       },
       100},
      {"read at the end",
       [](DosFile& f) {
         char c;
         f.Reset("plain.dat", 1);
         f.Seek(1);
         f.Read(&c);
       },
       100},
      {"failed read",
       [](DosFile& f) {
         char c;
         Inject(FileOp::kRead, EIO);
         f.Reset("plain.dat", 1);
         f.Read(&c);
       },
       100},
      {"failed write",
       [](DosFile& f) {
         Inject(FileOp::kWrite, EIO);
         f.Reset("plain.dat", 1);
         f.Write("y");
       },
       101},
      {"disk full",
       [](DosFile& f) {
         Inject(FileOp::kWrite, ENOSPC);
         f.Reset("plain.dat", 1);
         f.Write("y");
       },
       101},
      {"failed seek",
       [](DosFile& f) {
         Inject(FileOp::kSeek, EIO);
         f.Reset("plain.dat", 1);
         f.Seek(0);
       },
       100},
      {"failed flush",
       [](DosFile& f) {
         Inject(FileOp::kFlush, EIO);
         f.Reset("plain.dat", 1);
         f.Flush();
       },
       101},
      {"failed close",
       [](DosFile& f) {
         Inject(FileOp::kClose, EIO);
         f.Reset("plain.dat", 1);
         f.Close();
       },
       101},
      {"failed lock",
       [](DosFile& f) {
         Inject(FileOp::kLock, EBADF);
         f.Reset("plain.dat", 1);
         f.LockWithin(1000);
       },
       103},
      {"read after close",
       [](DosFile& f) {
         char c;
         f.Reset("plain.dat", 1);
         f.Close();
         f.Read(&c);
       },
       103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosFile file;
    EXPECT_HALT(c.run(file), c.code);
    platform::SetFileFault({});
  }
  EXPECT_EQ(ReadBytes("plain.dat"), "x") << "an injected failure must not reach the file";
}

TEST_F(DosFileTest, ANameThatIsNotARegularFileIsRefusedBeforeAnythingIsReadOrWritten) {
  ASSERT_EQ(mkfifo("fifo", 0666), 0);
  std::filesystem::create_directory("sub");
  std::filesystem::create_symlink("/dev/null", "null");
  std::filesystem::create_symlink("/dev/full", "full");
  std::filesystem::create_symlink("fifo", "to-fifo");
  WriteBytes("plain.dat", "x");
  std::filesystem::create_symlink("plain.dat", "to-plain");
  struct Case {
    const char* what;
    std::function<void(DosFile&)> open;
  } cases[] = {
      {"a FIFO, which would hold the first read for ever", [](DosFile& f) { f.Reset("FIFO", 1); }},
      {"a link to a FIFO", [](DosFile& f) { f.Reset("to-fifo", 1); }},
      {"a FIFO rewritten", [](DosFile& f) { f.Rewrite("fifo", 1); }},
      {"a link to /dev/null, which takes every record and keeps none", [](DosFile& f) { f.Reset("null", 4); }},
      {"a link to /dev/full", [](DosFile& f) { f.Reset("full", 4); }},
      {"a directory", [](DosFile& f) { f.Reset("sub", 1); }},
      {"a directory rewritten", [](DosFile& f) { f.Rewrite("sub", 1); }},
      {"a directory where a fresh file goes", [](DosFile& f) { f.CreateFresh("sub", 1); }},
      {"a FIFO as the lock", [](DosFile& f) { f.OpenLockFile("fifo"); }},
      {"a directory as the lock", [](DosFile& f) { f.OpenLockFile("sub"); }},
      {"a link as the lock, even to a regular file", [](DosFile& f) { f.OpenLockFile("to-plain"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DosFile file;
    EXPECT_HALT(c.open(file), 5);
    EXPECT_FALSE(file.IsOpen());
  }
  struct stat st;
  ASSERT_EQ(lstat("fifo", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(ReadBytes("plain.dat"), "x");
  DosFile linked;
  linked.Reset("to-plain", 1);  // a link to a regular file is a regular file
  linked.Close();

  auto openTheFifo = [] {
    platform::InterceptHalt(false);
    DosFile file;
    file.Reset("fifo", 1);
  };
  EXPECT_EXIT(openTheFifo(), ::testing::ExitedWithCode(5), "Runtime error 5: not a regular file: fifo");
}

TEST_F(DosFileTest, AFreshFileNeverGoesThroughWhatStoodUnderItsName) {
  std::filesystem::create_directory("elsewhere");
  const std::string victim = "elsewhere/victim";
  struct Case {
    const char* what;
    const char* name;  // what stands in the directory
    std::function<void()> plant;
  } cases[] = {
      {"a leftover file", "scrawl.tmp", [] { WriteBytes("scrawl.tmp", "left over"); }},
      {"a link to a file", "scrawl.tmp", [&] { std::filesystem::create_symlink(victim, "scrawl.tmp"); }},
      {"a link in capitals", "SCRAWL.TMP", [&] { std::filesystem::create_symlink(victim, "SCRAWL.TMP"); }},
      {"a link to nothing yet", "scrawl.tmp", [] { std::filesystem::create_symlink("elsewhere/new", "scrawl.tmp"); }},
      {"a hard link to a file", "scrawl.tmp", [&] { std::filesystem::create_hard_link(victim, "scrawl.tmp"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(victim, "not the door's");
    ASSERT_EQ(chmod(victim.c_str(), 0644), 0);
    c.plant();
    DosFile file;
    file.CreateFresh("scrawl.tmp", 4);
    EXPECT_EQ(file.SizeInBytes(), 0u);
    file.Write("wall");
    ASSERT_EQ(fchmod(file.Descriptor(), 0666), 0);  // as the trim passes the wall's mode on
    file.Close();
    struct stat st;
    ASSERT_EQ(lstat(c.name, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the name is the door's own file now";
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(ReadBytes(c.name), "wall");
    EXPECT_EQ(ReadBytes(victim), "not the door's");
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_FALSE(std::filesystem::exists("elsewhere/new"));
    std::filesystem::remove(c.name);
  }
}

TEST_F(DosFileTest, TheLockFileIsReadOnlyAndNeverMadeThroughALink) {
  DosFile lock;
  lock.OpenLockFile("scrawl.lck");
  EXPECT_EQ(fcntl(lock.Descriptor(), F_GETFL) & O_ACCMODE, O_RDONLY);
  EXPECT_TRUE(lock.TryLock());
  lock.Close();
  struct stat st;
  ASSERT_EQ(lstat("scrawl.lck", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));

  // One that no one may write still serves, and is never truncated.
  WriteBytes("scrawl.lck", "kept");
  ASSERT_EQ(chmod("scrawl.lck", 0444), 0);
  lock.OpenLockFile("SCRAWL.LCK");
  EXPECT_TRUE(lock.TryLock());
  lock.Close();
  EXPECT_EQ(ReadBytes("scrawl.lck"), "kept");

  std::filesystem::remove("scrawl.lck");
  std::filesystem::create_symlink("planted", "scrawl.lck");
  EXPECT_HALT(lock.OpenLockFile("scrawl.lck"), 5);
  EXPECT_FALSE(std::filesystem::exists("planted")) << "nothing is created where the link leads";
}

TEST_F(DosFileTest, FilesCreatedInASetGroupIdDirectoryAreWritableByItsGroup) {
  mode_t old = umask(022);
  std::filesystem::create_directory("shared");
  std::filesystem::create_directory("plain");
  ASSERT_EQ(chmod("shared", 02775), 0);
  WriteBytes("shared/existing.dat", "");
  ASSERT_EQ(chmod("shared/existing.dat", 0644), 0);
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> create;
    const char* name;
  } cases[] = {
      {"a rewritten new file", [](const std::string& d) { DosFile f; f.Rewrite(d + "/new.dat", 1); f.Close(); },
       "new.dat"},
      {"a fresh file", [](const std::string& d) { DosFile f; f.CreateFresh(d + "/fresh.tmp", 1); f.Close(); },
       "fresh.tmp"},
      {"a lock file", [](const std::string& d) { DosFile f; f.OpenLockFile(d + "/scrawl.lck"); f.Close(); },
       "scrawl.lck"},
      {"a text log", [](const std::string& d) { platform::AppendTextLine(d + "/DEBUG01.QVD", "line"); },
       "DEBUG01.QVD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.create("shared");
    c.create("plain");
    struct stat st;
    ASSERT_EQ(stat((std::string("shared/") + c.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    ASSERT_EQ(stat((std::string("plain/") + c.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "elsewhere the umask rules";
  }
  DosFile file;
  file.Rewrite("shared/existing.dat", 1);
  file.Close();
  struct stat st;
  ASSERT_EQ(stat("shared/existing.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u) << "a file that was there keeps its mode";
  umask(old);
}

TEST_F(DosFileTest, BlocksOfRecordsAreReadAtAPlaceAndWrittenInOneGo) {
  DosFile file;
  file.Rewrite("wall.dat", 4);
  file.WriteRecords("aaaabbbbccccdddd", 4);
  file.Close();
  WriteBytes("wall.dat", ReadBytes("wall.dat") + "ee");  // a torn fifth record

  file.Reset("wall.dat", 4);
  char block[5 * 4 + 1] = {};
  EXPECT_EQ(file.ReadAt(1, block, 5), 3u) << "the torn record counts as none";
  EXPECT_EQ(std::string(block, 12), "bbbbccccdddd");
  EXPECT_EQ(file.FilePos(), 0u) << "the file position stays";
  EXPECT_EQ(file.ReadAt(4, block, 5), 0u);
  EXPECT_EQ(file.ReadAt(9, block, 1), 0u);
  file.Close();
}

TEST_F(DosFileTest, AWriteCutShortLeavesNoPartOfTheRecordBehind) {
  constexpr unsigned kEntrySize = 820;
  const std::string entry(kEntrySize, 'e');
  DosFile file;
  file.Rewrite("wall.dat", kEntrySize);
  file.Write(entry.data());
  file.Close();
  // The file size limit makes the kernel take only part of the next record,
  // as a filling disk does. (It limits the captured error output as well,
  // hence the room left.)
  auto appendAgainstTheLimit = [&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{kEntrySize + 300, kEntrySize + 300};
    setrlimit(RLIMIT_FSIZE, &limit);
    platform::InterceptHalt(false);
    file.Reset("wall.dat", kEntrySize);
    file.Seek(1);
    file.Write(entry.data());
  };
  EXPECT_EXIT(appendAgainstTheLimit(), ::testing::ExitedWithCode(101),
              "Runtime error 101: disk write error: wall.dat");
  EXPECT_EQ(ReadBytes("wall.dat"), entry);
}

TEST_F(DosFileTest, TryLockAnswersAtOnceWhetherTheLockWasHad) {
  WriteBytes("scrawl.lck", "");
  DosFile held;
  held.Reset("scrawl.lck", 1);
  ASSERT_TRUE(held.TryLock());
  DosFile other;
  other.Reset("scrawl.lck", 1);
  EXPECT_FALSE(other.TryLock()) << "another open of the file holds it";
  held.Unlock();
  EXPECT_TRUE(other.TryLock());
  EXPECT_FALSE(held.TryLock());
}

// The real wait, in another process: it blocks while the lock is held, is
// had as soon as it is let go, and gives up when its time has passed.
TEST_F(DosFileTest, LockKeepsAnotherProcessOutUntilUnlocked) {
  WriteBytes("scrawl.dat", "");
  DosFile held;
  held.Reset("scrawl.dat", 1);
  ASSERT_TRUE(held.TryLock());
  {
    // Closing another open of the file must not drop the lock.
    DosFile other;
    other.Reset("SCRAWL.DAT", 1);
    other.Close();
  }
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    platform::InstallClock(nullptr);
    try {
      DosFile mine;
      mine.Reset("scrawl.dat", 1);
      if (mine.LockWithin(100)) _exit(4);
      if (write(pipeFds[1], "w", 1) != 1) _exit(2);
      if (!mine.LockWithin(60000)) _exit(5);
      if (write(pipeFds[1], "L", 1) != 1) _exit(2);
      mine.Close();
      _exit(0);
    } catch (...) {
      _exit(3);
    }
  }
  close(pipeFds[1]);
  char got = 0;
  ASSERT_EQ(read(pipeFds[0], &got, 1), 1);
  EXPECT_EQ(got, 'w');
  pollfd ready{pipeFds[0], POLLIN, 0};
  EXPECT_EQ(poll(&ready, 1, 300), 0) << "the other process took the lock while it was held";
  held.Unlock();
  ASSERT_EQ(read(pipeFds[0], &got, 1), 1);
  EXPECT_EQ(got, 'L');
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(pipeFds[0]);
  held.Close();
}
