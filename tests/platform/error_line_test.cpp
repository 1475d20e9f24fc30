#include "platform/error_line.h"

#include <gtest/gtest.h>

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
  platform::SendErrorsToLog(log, Stamp);
  testing::internal::CaptureStderr();
  platform::ReportError("first");
  platform::ReportError("second");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing on standard error";
  EXPECT_EQ(ReadBytes(log), "earlier line\n[stamp] first\n[stamp] second\n");
}

TEST_F(ErrorLineTest, ALogThatCannotBeWrittenLeavesTheLineToStandardError) {
  std::filesystem::create_directory(dir.Path() + "/a-directory");
  platform::SendErrorsToLog(dir.Path() + "/a-directory", Stamp);
  testing::internal::CaptureStderr();
  platform::ReportError("not lost");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "not lost\n");
}

}  // namespace
