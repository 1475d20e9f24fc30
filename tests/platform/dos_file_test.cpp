#include <errno.h>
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
         f.Lock();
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

TEST_F(DosFileTest, AFullDeviceFailsTheWriteWithDiskWriteError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  DosFile file;
  file.Reset("/dev/full", 4);
  EXPECT_HALT(file.Write("full"), 101);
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

TEST_F(DosFileTest, LockKeepsAnotherProcessOutUntilUnlocked) {
  WriteBytes("scrawl.dat", "");
  DosFile held;
  held.Reset("scrawl.dat", 1);
  held.Lock();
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
    try {
      DosFile mine;
      mine.Reset("scrawl.dat", 1);
      if (write(pipeFds[1], "w", 1) != 1) _exit(2);
      mine.Lock();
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
