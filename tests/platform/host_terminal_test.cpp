// SPDX-License-Identifier: Apache-2.0
// The host terminal on a pseudo-terminal: what it paints, the keys it
// reads, and the mode it gives back.
#include "platform/host/host_terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <string>

#include "platform/keyboard/keyboard.h"
#include "platform/screen/text_screen.h"
#include "support/reference_terminal.h"

namespace {

using platform::Screen;

class HostTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    platform::ResetScreen();
    platform::InstallKeyboard(nullptr);
    while (platform::BiosKeyboard().KeyPressed()) platform::BiosKeyboard().ReadKey();
  }

  void TearDown() override {
    platform::HostTerminalRestore();
    close(master_);
    close(slave_);
  }

  // Everything written so far; the pty hands it over asynchronously, so
  // read until it has been quiet for a while.
  std::string Written() {
    std::string out;
    char buf[4096];
    pollfd p = {master_, POLLIN, 0};
    while (poll(&p, 1, 150) > 0) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }

  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    pollfd p = {slave_, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 2000), 0);
    platform::HostTerminalOnReadable();
  }

  // The glyphs of a paint, without its escape sequences.
  static std::string Glyphs(const std::string& paint) {
    std::string out;
    for (size_t i = 0; i < paint.size(); ++i) {
      if (paint[i] != '\x1b') {
        out += paint[i];
        continue;
      }
      if (i + 1 < paint.size() && paint[i + 1] == '[') {
        i += 2;
        while (i < paint.size() && !(paint[i] >= 0x40 && paint[i] <= 0x7E)) ++i;
      } else {
        ++i;
      }
    }
    return out;
  }

  // A new picture on every cell, so that each paint is a large one.
  static void Scribble(unsigned round) {
    for (int r = 1; r <= platform::kScreenRows; ++r)
      for (int c = 1; c <= platform::kScreenCols; ++c)
        Screen().At(c, r) = {static_cast<uint8_t>(0xB0 + (r + c + round) % 16), static_cast<uint8_t>(round + r)};
  }

  int master_ = -1;
  int slave_ = -1;
  termios before_ = {};
};

// A paint that blocked would never return: SIGALRM's default action then
// ends the test program rather than letting it hang.
class NoHang {
 public:
  NoHang() { alarm(20); }
  ~NoHang() { alarm(0); }
};

TEST_F(HostTerminalTest, PaintsCodePage437AsUtf8AndAttributesAsSgr) {
  Screen().At(1, 1) = {0xC9, 0x1E};  // bright yellow on blue
  Screen().At(2, 1) = {0xCD, 0x1E};
  Screen().At(3, 1) = {'X', 0x8C};   // blinking bright red on black
  Screen().At(4, 1) = {'y', 0x52};   // green on magenta
  platform::HostTerminalAttach(slave_, slave_);
  ASSERT_TRUE(platform::HostTerminalActive());

  std::string paint = Written();
  EXPECT_NE(paint.find("\x1b[2J"), std::string::npos) << "the terminal is cleared first";
  EXPECT_NE(paint.find("\x1b[0;93;44m\xe2\x95\x94\xe2\x95\x90"), std::string::npos);
  EXPECT_NE(paint.find("\x1b[0;5;91;40mX"), std::string::npos);
  EXPECT_NE(paint.find("\x1b[0;32;45my"), std::string::npos);
  EXPECT_EQ(Glyphs(paint).size(), 2 * 3 + 2 + 80 * 25 - 4) << "every cell once";
}

TEST_F(HostTerminalTest, SecondPaintRepaintsOnlyTheChangedCells) {
  platform::HostTerminalAttach(slave_, slave_);
  Written();

  Screen().At(40, 10) = {0xB1, 0x07};
  Screen().At(80, 25) = {'Z', 0x4F};
  platform::HostTerminalPaint();
  std::string paint = Written();
  EXPECT_EQ(Glyphs(paint), "\xe2\x96\x92Z");
  EXPECT_NE(paint.find("\x1b[10;40H"), std::string::npos);
  EXPECT_NE(paint.find("\x1b[25;80H\x1b[0;97;41mZ"), std::string::npos);
  EXPECT_NE(paint.find("\x1b[1;1H"), std::string::npos) << "the cursor goes back home";

  platform::HostTerminalPaint();
  EXPECT_EQ(Written(), "") << "nothing changed, nothing written";
}

TEST_F(HostTerminalTest, CursorFollowsPositionVisibilityAndShape) {
  platform::HostTerminalAttach(slave_, slave_);
  Written();

  Screen().cursorCol = 12;
  Screen().cursorRow = 7;
  Screen().cursorStart = 2;  // insert mode's block
  platform::HostTerminalPaint();
  std::string paint = Written();
  EXPECT_NE(paint.find("\x1b[7;12H"), std::string::npos);
  EXPECT_NE(paint.find("\x1b[1 q"), std::string::npos);

  Screen().cursorStart = 0x20;  // hidden
  platform::HostTerminalPaint();
  EXPECT_EQ(Written(), "\x1b[?25l");

  Screen().cursorStart = 6;  // the underline again
  platform::HostTerminalPaint();
  paint = Written();
  EXPECT_NE(paint.find("\x1b[3 q"), std::string::npos);
  EXPECT_NE(paint.find("\x1b[?25h"), std::string::npos);
}

TEST_F(HostTerminalTest, RestoreGivesBackModeColoursAndCursorBelowThePicture) {
  termios raw;
  platform::HostTerminalAttach(slave_, slave_);
  ASSERT_EQ(tcgetattr(slave_, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  Screen().At(1, 3) = {'A', 0x07};
  platform::HostTerminalPaint();
  Written();

  platform::HostTerminalRestore();
  EXPECT_FALSE(platform::HostTerminalActive());
  std::string finish = Written();
  EXPECT_NE(finish.find("\x1b[0m"), std::string::npos);
  EXPECT_NE(finish.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(finish.find("\x1b[0 q"), std::string::npos);
  EXPECT_EQ(finish.find("\x1b[?1049"), std::string::npos) << "no alternate screen";
  EXPECT_EQ(finish.substr(finish.size() - 6), "\x1b[4;1H");

  termios after;
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_oflag, before_.c_oflag);

  platform::HostTerminalRestore();
  EXPECT_EQ(Written(), "") << "a second restore does nothing";
}

TEST_F(HostTerminalTest, KeysArriveAsBiosCodes) {
  platform::HostTerminalAttach(slave_, slave_);
  Written();
  platform::Keyboard& keyboard = platform::BiosKeyboard();

  Type("\x1bOP\xc3\xa9\x7f");
  EXPECT_EQ(keyboard.ReadKey(), platform::key::kF1);
  EXPECT_EQ(keyboard.ReadKey(), 0x0082);
  EXPECT_EQ(keyboard.ReadKey(), platform::key::kBackspace);
  EXPECT_FALSE(keyboard.KeyPressed());
  EXPECT_EQ(platform::HostTerminalKeyTimeoutMs(), 0u);

  Type("\x1b");
  EXPECT_FALSE(keyboard.KeyPressed()) << "a lone ESC may still begin a sequence";
  unsigned wait = platform::HostTerminalKeyTimeoutMs();
  EXPECT_GE(wait, 1u);
  EXPECT_LE(wait, 1000u);
  platform::HostTerminalKeyTimeout();
  EXPECT_EQ(keyboard.ReadKey(), platform::key::kEsc);
  EXPECT_EQ(platform::HostTerminalKeyTimeoutMs(), 0u);
}

TEST_F(HostTerminalTest, ResizeRepaintsEverything) {
  platform::HostTerminalAttach(slave_, slave_);
  Written();
  raise(SIGWINCH);
  platform::HostTerminalPaint();
  std::string paint = Written();
  EXPECT_NE(paint.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(Glyphs(paint).size(), 80u * 25u);
}

TEST_F(HostTerminalTest, LinuxConsoleGetsItsOwnCursorShapes) {
  const char* term = getenv("TERM");
  std::string saved = term ? term : "";
  setenv("TERM", "linux", 1);
  platform::HostTerminalAttach(slave_, slave_);
  if (term) {
    setenv("TERM", saved.c_str(), 1);
  } else {
    unsetenv("TERM");
  }
  EXPECT_NE(Written().find("\x1b[?2c"), std::string::npos);
  Screen().cursorStart = 2;
  platform::HostTerminalPaint();
  EXPECT_NE(Written().find("\x1b[?6c"), std::string::npos);
  platform::HostTerminalRestore();
  std::string finish = Written();
  EXPECT_NE(finish.find("\x1b[?0c"), std::string::npos);
  EXPECT_EQ(finish.find(" q"), std::string::npos) << "the Linux console would show the q";
}

TEST_F(HostTerminalTest, BellIsBel) {
  platform::HostTerminalAttach(slave_, slave_);
  Written();
  platform::HostTerminalBell();
  EXPECT_EQ(Written(), "\a");
}

TEST_F(HostTerminalTest, AStoppedTerminalHoldsNoPaintAndIsBroughtUpToDateWhenItGoesOn) {
  NoHang guard;
  ReferenceTerminal terminal;
  platform::HostTerminalAttach(slave_, slave_);
  terminal.Feed(Written());

  // What Scroll Lock does to a console: its output stops.
  ASSERT_EQ(tcflow(slave_, TCOOFF), 0);
  for (unsigned round = 1; round <= 5; ++round) {
    Scribble(round);
    platform::HostTerminalPaint();
    platform::HostTerminalBell();
  }
  EXPECT_EQ(fcntl(slave_, F_GETFL) & O_NONBLOCK, 0) << "the shared description is left blocking";

  ASSERT_EQ(tcflow(slave_, TCOON), 0);
  platform::HostTerminalPaint();
  terminal.Feed(Written());
  EXPECT_EQ(terminal.Differences(Screen()), "");
}

TEST_F(HostTerminalTest, ATerminalNobodyReadsHoldsNoPaintAndIsBroughtUpToDateOnceRead) {
  NoHang guard;
  ReferenceTerminal terminal;
  platform::HostTerminalAttach(slave_, slave_);
  for (unsigned round = 1; round <= 20; ++round) {
    Scribble(round);
    platform::HostTerminalPaint();
  }
  EXPECT_EQ(fcntl(slave_, F_GETFL) & O_NONBLOCK, 0);

  // Read at last: the terminal first gets what was queued, then the rest.
  terminal.Feed(Written());
  platform::HostTerminalPaint();
  terminal.Feed(Written());
  EXPECT_EQ(terminal.Differences(Screen()), "");
}

}  // namespace
