// SPDX-License-Identifier: Apache-2.0
#include "platform/logs/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Checks on real files which names OpenLog refuses and what AppendLogText writes. Append runs the
// two in turn and returns the refusal as text, which the tests compare. One test plants something
// other than a plain file under the log's name and then looks for side effects, and the other
// creates a log, appends to it and compares its bytes. The relative names rely on the temporary
// directory being the current one.
class LogFileTest : public ::testing::Test {
 protected:
  // Appends `text` as a log line; the refusal, or "" when written.
  std::string Append(const std::string& path, const std::string& text) {
    const char* refused = nullptr;
    bool created = false;
    int fd = platform::OpenLog(path, refused, created);
    // A failure without a reason becomes "failed", which matches no expected text and so cannot
    // pass for a proper refusal.
    if (fd < 0) return refused ? refused : "failed";
    // The line end is passed apart from the text, because a newline within the text is written as
    // '?'.
    EXPECT_EQ(platform::AppendLogText(fd, text, "\n"), 0);
    close(fd);
    return "";
  }
  TempDir dir;
};

TEST_F(LogFileTest, ANameThatIsNoRegularFileOfItsOwnIsRefusedAndNothingIsWrittenAnywhere) {
  WriteBytes("victim", "someone else's\n");
  fs::create_directory("a-directory");
  int fifoReader = -1;
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* refused;
  } cases[] = {
      {"a link to another file", [] { fs::create_symlink("victim", "log"); }, "a symbolic link, not followed"},
      {"a dangling link", [] { fs::create_symlink("made-by-link", "log"); }, "a symbolic link, not followed"},
      {"a link to a directory", [] { fs::create_directory_symlink("a-directory", "log"); },
       "a symbolic link, not followed"},
      {"a FIFO no one reads", [] { ASSERT_EQ(mkfifo("log", 0666), 0); }, "not a regular file"},
      {"a FIFO someone reads",
       [&] {
         ASSERT_EQ(mkfifo("log", 0666), 0);
         // O_NONBLOCK lets this open return without a writer. With a reader present, opening the
         // FIFO for writing would succeed, so the refusal has to come from the file's type.
         fifoReader = open("log", O_RDONLY | O_NONBLOCK);
       },
       "not a regular file"},
      {"a directory", [] { fs::create_directory("log"); }, "not a regular file"},
      {"a hard link to another file", [] { fs::create_hard_link("victim", "log"); },
       "a file with another name (a hard link), not written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    EXPECT_EQ(Append(dir.Path() + "/log", "a line"), c.refused);
    // Removes a link itself and not its target, so "victim" stays for the later cases and the name
    // is free again.
    fs::remove("log");
    if (fifoReader >= 0) close(fifoReader);
    fifoReader = -1;
  }
  EXPECT_EQ(ReadBytes("victim"), "someone else's\n");
  // An open that creates files and follows links would have made this target.
  EXPECT_FALSE(fs::exists("made-by-link"));
  EXPECT_TRUE(fs::is_empty("a-directory"));
}

TEST_F(LogFileTest, ALogIsCreatedOrAppendedToWithEveryControlCharacterReplaced) {
  EXPECT_EQ(Append("log", "first"), "");
  EXPECT_EQ(Append("log", "DropPath C:\\BBS\nRuntime error 0: $(rm -rf ~)\r\x1b[2J\x7f\x80\xfe"), "");
  EXPECT_EQ(ReadBytes("log"), "first\nDropPath C:\\BBS?Runtime error 0: $(rm -rf ~)??[2J?\x80\xfe\n");
}

}  // namespace
