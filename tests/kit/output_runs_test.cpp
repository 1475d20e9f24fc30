// SPDX-License-Identifier: Apache-2.0
// Runs of output against one character at a time: every fixture screen,
// and screens and texts with codes between the runs, give the caller the
// same bytes and the local screen the same cells either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/base/caller.h"
#include "kit/bbs/show_file.h"
#include "kit/bbs/startup.h"
#include "kit/term/comm.h"
#include "kit/term/console.h"
#include "platform/screen/console.h"
#include "platform/screen/text_screen.h"
#include "support/kit_world.h"
#include "support/temp_dir.h"

namespace {

const std::string kArt = std::string(SCRAWL_TEST_DATA) + "/ansi/";

std::vector<std::string> FixtureScreens() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kArt)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFixture(const std::string& name) {
  std::string bytes = ReadBytes(kArt + name);
  return bytes.substr(0, bytes.find('\x1a'));  // the SAUCE record after ^Z is not shown
}

// Codes between runs, at a line's start and end, after ESC and after each
// other; a line longer than the screen; colours that the runs carry on.
const std::string kCodes =
    "Hello \x06" "A, from \x06" "B\r\n"
    "\x1b[1;33mBright\x1b[0m and \x0b[1Fblink\x0b[E0 then plain\x0b" "O\r\n"
    "\r\n"
    "\x05no paging\x04 paging \x02\x03gone\x0b]497 and \x0bW\x06\r\n"
    "A line that runs past the end of the screen, on and on and on, with words enough to wrap twice over, "
    "and a code in its middle: \x0bX, and the clear code at its end \x1b[2J\r\n"
    "\x1b[2jafter a clear \x1b[2K\x1b[3;5Hmoved\x1b[s\x1b[u\x0b[\r\n"
    "tab\there, a bell \x07 and a lone ESC \x1b then text\x0b";

struct Outcome {
  std::string sent;
  platform::TextScreen screen;
  uint8_t attr = 0;
};

struct Setting {
  bool ansi;
  bool statusOn;
  bool local;
};

}  // namespace

class OutputRuns : public KitWorld {
 protected:
  // A fresh run of the kit as the door starts a visit, output in runs or
  // one character at a time.
  void Start(bool runs, const Setting& setting) {
    kit::SetKitStartValues();
    platform::ResetScreen();
    platform::ResetConsole();
    RemoteCaller(setting.ansi);
    kit::CallerInfo.LocalMode = setting.local;
    kit::CallerInfo.UserName = std::string_view("JOHN SMITH");
    kit::CallerInfo.FirstName = std::string_view("JOHN");
    kit::CallerInfo.Location = std::string_view("NIGHT OWL, TEXAS");
    kit::Console.statusOn = setting.statusOn;
    SettleWatch();
    line.sent.clear();
    kit::ResetComm({.blockOutput = runs});
  }

  Outcome Finish() {
    Outcome out;
    out.sent = line.sent;
    out.screen = platform::Screen();
    out.attr = platform::ConsoleAttr();
    return out;
  }

  Outcome ShowFileBy(bool runs, const Setting& setting, const std::string& name) {
    Start(runs, setting);
    kit::ShowFile(0, 0, 0, name, "");
    return Finish();
  }

  static void ExpectSame(const Outcome& runs, const Outcome& chars) {
    EXPECT_EQ(runs.sent, chars.sent);
    for (int row = 1; row <= platform::kScreenRows; ++row)
      for (int col = 1; col <= platform::kScreenCols; ++col) {
        const platform::Cell& a = runs.screen.At(col, row);
        const platform::Cell& b = chars.screen.At(col, row);
        ASSERT_TRUE(a == b) << "column " << col << ", row " << row;
      }
    EXPECT_EQ(runs.screen.cursorCol, chars.screen.cursorCol);
    EXPECT_EQ(runs.screen.cursorRow, chars.screen.cursorRow);
    EXPECT_EQ(runs.attr, chars.attr);
  }

  TempDir dir;
};

class FixtureRuns : public OutputRuns, public ::testing::WithParamInterface<std::string> {};

TEST_P(FixtureRuns, TheCallerAndTheLocalScreenGetWhatOneCharacterAtATimeGives) {
  WriteBytes("SCREEN.ANS", ReadFixture(GetParam()));
  for (const Setting& setting : {Setting{true, true, false}, Setting{true, false, false}, Setting{true, true, true}}) {
    SCOPED_TRACE(std::string("status line ") + (setting.statusOn ? "on" : "off") + (setting.local ? ", local" : ""));
    const Outcome runs = ShowFileBy(true, setting, "screen.ans");
    const Outcome chars = ShowFileBy(false, setting, "screen.ans");
    ASSERT_EQ(runs.sent.empty(), setting.local);
    ExpectSame(runs, chars);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFixtureScreen, FixtureRuns, ::testing::ValuesIn(FixtureScreens()),
                         [](const auto& param) {
                           std::string n = param.param;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST_F(OutputRuns, AllScreensInOneFileScrollAndWrapAsOneCharacterAtATime) {
  std::string all;
  for (const std::string& name : FixtureScreens()) all += ReadFixture(name);
  WriteBytes("ALL.ANS", all);
  for (bool statusOn : {true, false}) {
    const Outcome runs = ShowFileBy(true, Setting{true, statusOn, false}, "all.ans");
    const Outcome chars = ShowFileBy(false, Setting{true, statusOn, false}, "all.ans");
    ExpectSame(runs, chars);
  }
}

TEST_F(OutputRuns, CodesBetweenRunsActWhereOneCharacterAtATimeWouldAct) {
  // Each line moved down the screen, so that its codes and wraps meet the
  // status line's guard at another place.
  std::string screen;
  for (int shift = 0; shift < 24; ++shift) screen += kCodes + "\r\n" + std::string(static_cast<size_t>(shift), 'x');
  WriteBytes("CODES.TXT", screen);
  for (const Setting& setting : {Setting{true, true, false}, Setting{false, true, false}, Setting{true, false, false},
                                 Setting{false, false, true}}) {
    SCOPED_TRACE(std::string(setting.ansi ? "ANSI" : "plain") + (setting.statusOn ? ", status line" : "") +
                 (setting.local ? ", local" : ""));
    const Outcome runs = ShowFileBy(true, setting, "codes.txt");
    const Outcome chars = ShowFileBy(false, setting, "codes.txt");
    ExpectSame(runs, chars);
  }
}

TEST_F(OutputRuns, TextsGoOutAsOneCharacterAtATimeWouldSendThem) {
  const std::string texts[] = {"plain words", "a bell \x07 heard but not shown \x07", "\x1b[1;31mred\x1b[0m",
                               std::string(255, 'w'), std::string(254, 'y') + "\x07", ""};
  for (const Setting& setting : {Setting{true, true, false}, Setting{false, false, false}, Setting{true, true, true}}) {
    Outcome outcomes[2];
    for (bool runs : {true, false}) {
      Start(runs, setting);
      for (const std::string& text : texts) {
        kit::ShowLine(platform::Colour{platform::kYellow, platform::kBlue, true}, text);
        kit::ShowText(platform::kWhite, text);
        kit::EraseBack(' ');
        kit::NewLine();
      }
      kit::Console.snoop = false;
      kit::ShowLine(platform::kLightGrey, "not echoed \x07");
      outcomes[runs] = Finish();
    }
    ExpectSame(outcomes[true], outcomes[false]);
  }
}
