// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "kit/base/caller.h"
#include "kit/base/exit_codes.h"
#include "kit/bbs/debug_log.h"
#include "kit/bbs/dropfile.h"
#include "kit/bbs/dropfile_port.h"
#include "kit/bbs/error_log.h"
#include "kit/bbs/startup.h"
#include "kit/bbs/verify_dir.h"
#include "kit/term/comm.h"
#include "kit/term/input.h"
#include "platform/logs/error_line.h"
#include "platform/files/files.h"
#include "support/kit_world.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kVariables[] = {"OUTBUFF", "VIRUR",   "QV_DEBUG",   "QV_NODE",    "QV_REMOTE",
                                     "QV_ERRORLOG", "QV_8BIT", "FOSSIL_COM1", "QV_ERRORCOPY"};

}  // namespace

class StartupTest : public KitWorld {
 protected:
  void SetUp() override {
    KitWorld::SetUp();
    for (const char* name : kVariables) unsetenv(name);
  }
  void TearDown() override {
    for (const char* name : kVariables) unsetenv(name);
    platform::SendErrorsToStandardError();
    kit::SwitchDebugLog(false);
    KitWorld::TearDown();
  }

  bool Delayed(unsigned ms) const { return std::count(clock.delays.begin(), clock.delays.end(), ms) > 0; }

  TempDir dir;
};

TEST_F(StartupTest, GivesEveryKitVariableItsStartValueAndNotesTheStart) {
  kit::CallerInfo.LocalMode = false;
  kit::CallerInfo.TimeLeft = 90;
  kit::CallerInfo.UserName = std::string_view("Left Over");
  kit::KitStartup();
  EXPECT_TRUE(kit::CallerInfo.LocalMode);
  EXPECT_EQ(kit::CallerInfo.TimeLeft, 5);
  EXPECT_EQ(kit::CallerInfo.Ansi, 0);
  EXPECT_TRUE(kit::CallerInfo.UserName.Empty());
  EXPECT_EQ(kit::CallerInfo.NodeNumber.Str(), "01");
  EXPECT_EQ(kit::CallerInfo.StartDate.Str(), "03-07-94");
  EXPECT_EQ(kit::CallerInfo.StartTime.Str(), "10:30:15");
  EXPECT_EQ(kit::ProgramDirectory(), platform::ProgramDir());
  EXPECT_FALSE(kit::DebugLogOn());
  // No variable asked for anything: nothing shown, no wait.
  EXPECT_EQ(Row(1), "");
  EXPECT_TRUE(clock.delays.empty());
}

TEST_F(StartupTest, EachSwitchIsOnForOnInAnyCaseAndOffForAnythingElse) {
  const struct {
    const char* variable;
    bool kit::KitEnvironment::*on;
  } switches[] = {{"OUTBUFF", &kit::KitEnvironment::noOutputWait},
                  {"QV_DEBUG", &kit::KitEnvironment::debug},
                  {"QV_REMOTE", &kit::KitEnvironment::callerOnLine},
                  {"QV_8BIT", &kit::KitEnvironment::eightBit}};
  for (const auto& s : switches) {
    EXPECT_FALSE(kit::ReadKitEnvironment().*s.on) << s.variable << " unset";
    for (const char* value : {"on", "ON", "oN"}) {
      setenv(s.variable, value, 1);
      EXPECT_TRUE(kit::ReadKitEnvironment().*s.on) << s.variable << "=" << value;
    }
    for (const char* value : {"Yes", "1", "", " ON"}) {
      setenv(s.variable, value, 1);
      EXPECT_FALSE(kit::ReadKitEnvironment().*s.on) << s.variable << "=" << value;
    }
    unsetenv(s.variable);
  }
}

TEST_F(StartupTest, OutbuffOnSendsWithoutALookForRoom) {
  for (const bool outbuff : {false, true}) {
    if (outbuff) setenv("OUTBUFF", "on", 1);
    kit::KitStartup();
    RemoteCaller(false);
    line.calls.clear();
    kit::SendChar('x');
    EXPECT_EQ(line.Trace(), outbuff ? "send:0=78" : "status:0 send:0=78");
  }
}

TEST_F(StartupTest, QvDebugOnSwitchesTheLogOnWithItsBanner) {
  setenv("QV_DEBUG", "on", 1);
  kit::KitStartup();
  EXPECT_TRUE(kit::DebugLogOn());
  EXPECT_EQ(Row(1), "Debugging Log enabled - ERROR01Log");
  EXPECT_TRUE(Delayed(300));
}

TEST_F(StartupTest, QvDebugOtherwiseLeavesTheLogOff) {
  setenv("QV_DEBUG", "yes", 1);
  kit::KitStartup();
  EXPECT_FALSE(kit::DebugLogOn());
  EXPECT_EQ(Row(1), "");
}

TEST_F(StartupTest, QvNodeNamesTheNodeAndItsLog) {
  struct Case {
    const char* value;
    const char* node;
  };
  const Case cases[] = {{"3", "03"}, {"12", "12"}, {"120", "120"}, {"0", "01"}, {"1000", "01"}, {"x", "01"},
                        {"-2", "01"}};
  for (const Case& c : cases) {
    setenv("QV_NODE", c.value, 1);
    setenv("QV_DEBUG", "ON", 1);
    kit::KitStartup();
    EXPECT_EQ(kit::CallerInfo.NodeNumber.Str(), c.node) << c.value;
    EXPECT_EQ(Row(1), std::string("Debugging Log enabled - ERROR") + c.node + "Log") << c.value;
    platform::Screen() = platform::TextScreen{};
  }
}

TEST_F(StartupTest, Qv8BitOnLetsTheLineInputsTakeTheGlyphsAboveAscii) {
  for (const bool eightBit : {false, true}) {
    if (eightBit) setenv("QV_8BIT", "ON", 1);
    kit::KitStartup();
    keys.Type("caf\x82\r");
    EXPECT_EQ(kit::InputLine(0, 20), eightBit ? "caf\x82" : "caf");
  }
}

TEST_F(StartupTest, OnAStdioLineErrorLinesGoToTheErrorLogWithDateTimeAndNode) {
  kit::KitStartup();
  testing::internal::CaptureStderr();
  platform::ReportError("not a stdio line");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "not a stdio line\n");
  EXPECT_FALSE(std::filesystem::exists(kit::kErrorLogName));

  setenv("FOSSIL_COM1", "stdio", 1);
  setenv("QV_NODE", "4", 1);
  kit::KitStartup();
  testing::internal::CaptureStderr();
  platform::ReportError("Runtime error 2: file not found: scrawl.cfg");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(ReadBytes(kit::kErrorLogName), "1994-03-07 10:30:15 node 04 scrawldoor: Runtime error 2: file not found: "
                                      "scrawl.cfg\n");

  const std::string home = dir.Path() + "/home-errors.log";
  setenv("QV_ERRORLOG", home.c_str(), 1);
  kit::KitStartup();
  platform::ReportError("second");
  EXPECT_EQ(ReadBytes(home), "1994-03-07 10:30:15 node 04 scrawldoor: second\n");
}

// A wrapper that names the error log knows that the door's standard error
// is the BBS's, whatever the line.
TEST_F(StartupTest, ANamedErrorLogTakesErrorLinesOnAnyLine) {
  const std::string home = dir.Path() + "/home-errors.log";
  setenv("QV_ERRORLOG", home.c_str(), 1);
  kit::KitStartup();
  testing::internal::CaptureStderr();
  platform::ReportError("on a socket line");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(ReadBytes(home), "1994-03-07 10:30:15 node 01 scrawldoor: on a socket line\n");
}

// A wrapper that does not know whose standard error it is (no line named)
// has the lines copied into the home's log; a named log needs no copy.
TEST_F(StartupTest, AnErrorCopyTakesWhatGoesToStandardError) {
  const std::string home = dir.Path() + "/home-errors.log";
  setenv("QV_ERRORCOPY", home.c_str(), 1);
  setenv("QV_NODE", "2", 1);
  kit::KitStartup();
  testing::internal::CaptureStderr();
  platform::ReportError("no handle");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "no handle\n");
  EXPECT_EQ(ReadBytes(home), "1994-03-07 10:30:15 node 02 scrawldoor: no handle\n");

  const std::string named = dir.Path() + "/named.log";
  setenv("QV_ERRORLOG", named.c_str(), 1);
  kit::KitStartup();
  platform::ReportError("once");
  EXPECT_EQ(ReadBytes(named), "1994-03-07 10:30:15 node 02 scrawldoor: once\n");
  EXPECT_EQ(ReadBytes(home), "1994-03-07 10:30:15 node 02 scrawldoor: no handle\n");
}

TEST_F(StartupTest, VirurNamingAMissingDirectoryEndsWith6AfterTheMessage) {
  setenv("VIRUR", (dir.Path() + "/gone").c_str(), 1);
  EXPECT_HALT(kit::KitStartup(), kit::exitcode::kBadDirectory);
  EXPECT_EQ(Row(1), "A Directory Change error has occured trying to locate");
  EXPECT_EQ(Row(2), dir.Path() + "/gone");
}

TEST_F(StartupTest, VirurNamingADirectoryIsCheckedAndLeavesTheCurrentOne) {
  std::filesystem::create_directory("virus");
  setenv("VIRUR", "VIRUS\\", 1);
  kit::KitStartup();
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(std::filesystem::current_path().string(), dir.Path());
}

// Beside the program only in a door directory of its own, one holding
// scrawl.cfg; an installed door's log goes to the node it runs in.
TEST_F(StartupTest, WithQvDebugAMissingDropFileLeavesItsLinesWhereTheDoorLives) {
  const std::string programs = dir.Path() + "/programs/";
  std::filesystem::create_directory(programs);
  for (const bool doorDirectory : {true, false}) {
    SCOPED_TRACE(doorDirectory ? "the program's directory holds scrawl.cfg" : "the program's directory holds none");
    if (doorDirectory) WriteBytes(programs + "scrawl.cfg", "");
    std::filesystem::remove(programs + "DEBUG01.QVD");
    std::filesystem::remove("DEBUG01.QVD");
    setenv("QV_DEBUG", "ON", 1);
    kit::KitStartup();
    kit::SetProgramDirectory(programs);
    EXPECT_HALT(kit::ReadDropFile(""), kit::exitcode::kNoDropFile);
    EXPECT_EQ(ReadBytes(doorDirectory ? programs + "DEBUG01.QVD" : "DEBUG01.QVD"),
              " % 03-07-94  10:30:15   Searching For dorinfo1.def\r\n"
              " % 03-07-94  10:30:15   Could not find dorinfo1.def\r\n");
    EXPECT_FALSE(std::filesystem::exists(doorDirectory ? "DEBUG01.QVD" : programs + "DEBUG01.QVD"));
    std::filesystem::remove(programs + "scrawl.cfg");
  }
}

TEST_F(StartupTest, ADropFilesHandleThatCannotBeTheLineEndsTheDoorWith1AtOnce) {
  platform::InstallFossil(nullptr);  // the real ports
  int caller[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, caller), 0);
  WriteBytes("scrawl.dat", "the wall");
  const int wall = open("scrawl.dat", O_RDWR);
  const std::string socketLine = "fd:" + std::to_string(caller[1]) + ",telnet";
  const struct {
    std::string line;
    bool usable;
  } cases[] = {
      {"fd:987", false},                            // not open
      {"fd:" + std::to_string(wall), false},        // the wall, inherited read-write
      {"fd:" + std::to_string(wall) + ",telnet", false},
      {socketLine, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    platform::ResetRealPorts();
    if (c.usable) {
      kit::TakeDropFileLine(c.line);
      EXPECT_TRUE(platform::Fossil().Initialise(0));
    } else {
      EXPECT_HALT(kit::TakeDropFileLine(c.line), kit::exitcode::kCarrierLost);
    }
  }
  // FOSSIL_COM1 names the line: the drop file's handle is not the door's.
  platform::ResetRealPorts();
  setenv("FOSSIL_COM1", socketLine.c_str(), 1);
  kit::TakeDropFileLine("fd:987");
  platform::ResetRealPorts();
  EXPECT_EQ(ReadBytes("scrawl.dat"), "the wall");
  close(wall);
  close(caller[0]);
  close(caller[1]);
}

class DebugLineTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    // A door directory of its own, where the log is beside the program.
    kit::SetProgramDirectory(dir.Path() + "/");
    WriteBytes(dir.Path() + "/scrawl.cfg", "");
  }
  std::string Log() const { return ReadBytes(dir.Path() + "/DEBUG01.QVD"); }
};

TEST_F(DebugLineTest, WritesNothingWhileTheLogIsOff) {
  kit::DebugLine("quiet");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/DEBUG01.QVD"));
}

TEST_F(DebugLineTest, AppendsStampedLinesAndCutsEachTo255) {
  kit::SwitchDebugLog(true);
  kit::DebugLine("first");
  clock.Advance(61'000);
  kit::DebugLine(std::string(300, 'x'));
  const std::string second = " % 03-07-94  10:31:16   " + std::string(255 - 24, 'x');
  EXPECT_EQ(Log(), " % 03-07-94  10:30:15   first\r\n" + second + "\r\n");
}

TEST_F(DebugLineTest, ALogThatCannotBeWrittenIsARunTimeError) {
  kit::SwitchDebugLog(true);
  platform::SetFileFault(
      [](platform::FileOp op, const std::string&) { return op == platform::FileOp::kWrite ? ENOSPC : 0; });
  EXPECT_HALT(kit::DebugLine("lost"), 101);
}

TEST_F(DebugLineTest, ALogThatIsNoSafeFileIsLeftOffOnceWithTheReasonAndTheDoorGoesOn) {
  WriteBytes(dir.Path() + "/victim", "root's own\r\n");
  const std::string log = dir.Path() + "/DEBUG01.QVD";
  for (const char* target : {"victim", "made-by-link"}) {
    SCOPED_TRACE(target);
    std::filesystem::create_symlink(target, log);
    kit::SwitchDebugLog(true);
    kit::DebugLine("Searching For dorinfo1.def");
    kit::DebugLine("Could not find dorinfo1.def");
    EXPECT_FALSE(kit::DebugLogOn());
    testing::internal::CaptureStderr();
    platform::ReportHeldErrors();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "debug log not used: " + log + ": a symbolic link, not followed\n");
    std::filesystem::remove(log);
  }
  EXPECT_EQ(ReadBytes(dir.Path() + "/victim"), "root's own\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/made-by-link"));
}

TEST_F(DebugLineTest, AFifoAsTheLogIsNotWaitedFor) {
  ASSERT_EQ(mkfifo((dir.Path() + "/DEBUG01.QVD").c_str(), 0666), 0);
  kit::SwitchDebugLog(true);
  kit::DebugLine("would block a writer for good");
  EXPECT_FALSE(kit::DebugLogOn());
  testing::internal::CaptureStderr();
  platform::ReportHeldErrors();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "debug log not used: " + dir.Path() + "/DEBUG01.QVD: not a regular file\n");
}

TEST_F(DebugLineTest, AMessageWithControlCharactersStaysOneLine) {
  kit::SwitchDebugLog(true);
  kit::DebugLine("Looking for drop\r\n % 01-01-80  00:00:00   forged\\door.sys");
  EXPECT_EQ(Log(), " % 03-07-94  10:30:15   Looking for drop?? % 01-01-80  00:00:00   forged\\door.sys\r\n");
}

class VerifyDirTest : public StartupTest {};

TEST_F(VerifyDirTest, GivesTheDirectoryWithOneSeparatorAndStaysWhereItWas) {
  std::filesystem::create_directory("drop");
  EXPECT_EQ(kit::VerifyDir("drop"), "drop/");
  EXPECT_EQ(kit::VerifyDir("drop/"), "drop/");
  EXPECT_EQ(kit::VerifyDir("drop\\"), "drop/");
  EXPECT_EQ(kit::VerifyDir("DROP"), "DROP/");  // found without regard to case
  EXPECT_EQ(kit::VerifyDir(""), "/");
  EXPECT_EQ(std::filesystem::current_path().string(), dir.Path());
  EXPECT_EQ(Row(1), "");
}

TEST_F(VerifyDirTest, ADirectoryThatCannotBeEnteredEndsWith6) {
  WriteBytes("plain", "not a directory");
  EXPECT_HALT(kit::VerifyDir("plain\\"), kit::exitcode::kBadDirectory);
  EXPECT_EQ(Row(1), "A Directory Change error has occured trying to locate");
  EXPECT_EQ(Row(2), "plain");
  EXPECT_FALSE(Delayed(2000));
}

TEST_F(VerifyDirTest, WithTheLogOnTheMessageStaysTwoSeconds) {
  kit::SwitchDebugLog(true);
  kit::SetProgramDirectory(dir.Path() + "/");
  EXPECT_HALT(kit::VerifyDir("missing"), kit::exitcode::kBadDirectory);
  EXPECT_TRUE(Delayed(2000));
}
