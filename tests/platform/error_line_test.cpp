// SPDX-License-Identifier: Apache-2.0
#include "platform/logs/error_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

std::string Stamp() { return "[stamp] "; }

class ErrorLineTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::SendErrorsToStandardError(); }
  TempDir dir;
};

TEST_F(ErrorLineTest, GoesToStandardErrorUntilALogIsNamed) {
  testing::internal::CaptureStderr();
  platform::ReportError("Runtime error 2: file not found: scrawl.cfg");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Runtime error 2: file not found: scrawl.cfg\n");
}

TEST_F(ErrorLineTest, ALogGetsEachLineStampedAndAppended) {
  const std::string log = dir.Path() + "/errors.log";
  WriteBytes(log, "earlier line\n");
  platform::SendErrorsToLog(log, Stamp, false);
  testing::internal::CaptureStderr();
  platform::ReportError("first");
  platform::ReportError("second");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing on standard error";
  EXPECT_EQ(ReadBytes(log), "earlier line\n[stamp] first\n[stamp] second\n");
}

// A wrapper that cannot tell whose standard error it is asks for a copy:
// the line goes there and into the log; a copy that is no safe file is
// left out, never written through.
TEST_F(ErrorLineTest, ACopyTakesEachLineThatGoesToStandardError) {
  const std::string copy = dir.Path() + "/errors.log";
  platform::CopyErrorsToLog(copy, Stamp);
  testing::internal::CaptureStderr();
  platform::ReportError("the caller cannot be reached");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "the caller cannot be reached\n");
  EXPECT_EQ(ReadBytes(copy), "[stamp] the caller cannot be reached\n");

  WriteBytes(dir.Path() + "/victim", "someone else's\n");
  std::filesystem::create_symlink(dir.Path() + "/victim", dir.Path() + "/linked.log");
  platform::CopyErrorsToLog(dir.Path() + "/linked.log", Stamp);
  testing::internal::CaptureStderr();
  platform::ReportError("still said");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "still said\n");
  EXPECT_EQ(ReadBytes(dir.Path() + "/victim"), "someone else's\n");
}

TEST_F(ErrorLineTest, ALogThatIsNoSafeFileIsNotUsedAndTheLineAndWhyGoToStandardError) {
  WriteBytes(dir.Path() + "/victim", "someone else's\n");
  std::filesystem::create_symlink(dir.Path() + "/victim", dir.Path() + "/linked.log");
  std::filesystem::create_directory(dir.Path() + "/a-directory");
  const struct {
    const char* name;
    const char* why;
  } cases[] = {{"linked.log", "a symbolic link, not followed"}, {"a-directory", "not a regular file"}};
  for (const auto& c : cases) {
    const std::string log = dir.Path() + "/" + c.name;
    platform::SendErrorsToLog(log, Stamp, false);
    testing::internal::CaptureStderr();
    platform::ReportError("not lost");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error log not used: " + log + ": " + c.why + "\nnot lost\n");
  }
  EXPECT_EQ(ReadBytes(dir.Path() + "/victim"), "someone else's\n");
}

TEST_F(ErrorLineTest, WhereStandardErrorIsTheCallersLineTooNothingGoesThere) {
  std::filesystem::create_symlink("victim", dir.Path() + "/errors.log");
  for (bool lineOnStandardError : {true, false}) {
    platform::SendErrorsToLog(dir.Path() + "/errors.log", Stamp, lineOnStandardError);
    testing::internal::CaptureStderr();
    // Standard input the same file as standard error, as on a stdio line.
    const int input = dup(STDIN_FILENO);
    dup2(STDERR_FILENO, STDIN_FILENO);
    platform::ReportError("Runtime error 5: file access denied: scrawl.dat");
    dup2(input, STDIN_FILENO);
    close(input);
    const std::string shown = testing::internal::GetCapturedStderr();
    if (lineOnStandardError) {
      EXPECT_EQ(shown, "");
    } else {
      EXPECT_NE(shown.find("Runtime error 5"), std::string::npos) << "the same terminal, but not the caller's";
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/victim"));
}

TEST_F(ErrorLineTest, ALineBoundForTheEndIsKeptUntilThenUnlessALogTakesItAtOnce) {
  testing::internal::CaptureStderr();
  platform::ReportErrorAtEnd("debug log not used");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  platform::ReportHeldErrors();
  platform::ReportHeldErrors();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "debug log not used\n");

  const std::string log = dir.Path() + "/errors.log";
  platform::SendErrorsToLog(log, Stamp, false);
  platform::ReportErrorAtEnd("at once");
  EXPECT_EQ(ReadBytes(log), "[stamp] at once\n");
}

TEST_F(ErrorLineTest, ALineInTheLogHasItsControlCharactersReplaced) {
  const std::string log = dir.Path() + "/errors.log";
  platform::SendErrorsToLog(log, Stamp, false);
  platform::ReportError("Runtime error 5: not a regular file: drop\nRuntime error 0: `touch x`/DORINFO1.DEF");
  EXPECT_EQ(ReadBytes(log), "[stamp] Runtime error 5: not a regular file: drop?Runtime error 0: `touch x`/DORINFO1.DEF\n");
}

}  // namespace
