// SPDX-License-Identifier: Apache-2.0
// The console socket a door without a terminal offers: who may connect,
// what a monitor is sent, a monitor that reads nothing, its keys, and the
// socket's file from start to end.
#include "platform/host/console_socket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "platform/clock/wait.h"
#include "platform/host/console_link.h"
#include "platform/keyboard/keyboard.h"
#include "platform/screen/text_screen.h"
#include "support/temp_dir.h"

// The attack on a mode set by name after bind: whoever may write the node
// directory swaps a link to someone else's file in under the bound name
// between the bind and the chmod (inotify tells them when). This test
// program's fchmodat makes that swap on every call that names the socket
// being made, so that a door which still sets the mode by name chmods the
// victim, every time.
namespace {
const char* swapTarget = nullptr;
}

extern "C" int fchmodat(int dir, const char* path, mode_t mode, int flags) noexcept {
  using Real = int (*)(int, const char*, mode_t, int);
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fchmodat"));
  if (swapTarget != nullptr && std::strstr(path, "console.sock") != nullptr) {
    unlinkat(dir, path, 0);
    if (symlinkat(swapTarget, dir, path) != 0) std::abort();
  }
  return real(dir, path, mode, flags);
}

namespace platform {
namespace {

sockaddr_un Address(const char* path) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
  return address;
}

// A socket file nobody listens on, as a door killed by SIGKILL leaves it.
void LeaveDeadSocket(const char* path) {
  int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address = Address(path);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

mode_t ModeOf(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0 ? st.st_mode : 0;
}

// The monitor's end of the link, as scrawl-monitor keeps it.
class Watcher {
 public:
  Watcher() {
    fd_ = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address = Address(link::kSocketName);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // The door accepts and greets in its wait.
    WaitOnce(100, true);
  }
  ~Watcher() { close(fd_); }

  bool Connected() const { return connected_; }

  // Every message that has come; false when the door closed the link.
  bool Read() {
    uint8_t message[link::kMaxScreenMessage + 1];
    for (;;) {
      pollfd p = {fd_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return true;
      ssize_t n = recv(fd_, message, sizeof message, 0);
      if (n <= 0) return false;
      if (message[0] == link::kHello) link::ReadHello(message, static_cast<size_t>(n), hello);
      if (message[0] == link::kScreen) {
        EXPECT_TRUE(link::ApplyScreenMessage(message, static_cast<size_t>(n), screen));
      }
      if (message[0] == link::kBell) ++bells;
    }
  }

  void SendKeys(std::initializer_list<uint16_t> keys) {
    uint8_t message[link::kMaxKeysMessage];
    size_t n = link::KeysMessage(keys.begin(), static_cast<int>(keys.size()), message);
    ASSERT_EQ(send(fd_, message, n, 0), static_cast<ssize_t>(n));
  }

  TextScreen screen;
  link::Hello hello;
  int bells = 0;

 private:
  int fd_ = -1;
  bool connected_ = false;
};

bool ShowsTheDoorsScreen(const TextScreen& screen) {
  return std::memcmp(screen.cells, Screen().cells, sizeof screen.cells) == 0 &&
         screen.cursorCol == Screen().cursorCol && screen.cursorRow == Screen().cursorRow;
}

ConsoleCaption Caption() { return ConsoleCaption{"Mary Jones", 42}; }

class ConsoleSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScreen();
    InstallKeyboard(nullptr);
    while (BiosKeyboard().KeyPressed()) BiosKeyboard().ReadKey();
    SetConsoleCaption(Caption);
    unsetenv("SCRAWL_MONITOR_GROUP");
  }
  void TearDown() override {
    ConsoleSocketEnd();
    unsetenv("SCRAWL_MONITOR_GROUP");
  }

  TempDir dir;
};

TEST_F(ConsoleSocketTest, IsTheOwnersOnlyUnlessTheSysopAsksForTheGroup) {
  ASSERT_TRUE(ConsoleSocketStart());
  EXPECT_EQ(ModeOf(link::kSocketName), S_IFSOCK | 0600);
  ConsoleSocketEnd();
  EXPECT_EQ(ModeOf(link::kSocketName), 0u) << "removed at the end";

  setenv("SCRAWL_MONITOR_GROUP", "on", 1);
  ASSERT_TRUE(ConsoleSocketStart());
  EXPECT_EQ(ModeOf(link::kSocketName), S_IFSOCK | 0660);
}

TEST_F(ConsoleSocketTest, ItsModeIsSetWithoutItsNameSoALinkSwappedInGetsNoChmod) {
  WriteBytes("victim", "another user's\n");
  ASSERT_EQ(chmod("victim", 0644), 0);
  swapTarget = "victim";
  for (const char* group : {"off", "on"}) {
    SCOPED_TRACE(group);
    setenv("SCRAWL_MONITOR_GROUP", group, 1);
    const bool started = ConsoleSocketStart();
    struct stat st;
    ASSERT_EQ(stat("victim", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_TRUE(started);
    EXPECT_EQ(ModeOf(link::kSocketName), S_IFSOCK | (std::strcmp(group, "on") == 0 ? 0660 : 0600));
    ConsoleSocketEnd();
  }
  swapTarget = nullptr;
}

TEST_F(ConsoleSocketTest, AMonitorIsGreetedAndSentTheScreenThenItsChanges) {
  Screen().At(5, 3) = Cell{'S', 0x1E};
  ASSERT_TRUE(ConsoleSocketStart());
  Watcher watcher;
  ASSERT_TRUE(watcher.Connected());
  ConsoleSocketPaint();
  ASSERT_TRUE(watcher.Read());
  EXPECT_EQ(watcher.hello.caller, "Mary Jones");
  EXPECT_EQ(watcher.hello.minutesLeft, 42);
  EXPECT_TRUE(ShowsTheDoorsScreen(watcher.screen));

  Screen().At(80, 25) = Cell{'Z', 0x70};
  Screen().cursorCol = 17;
  ConsoleSocketPaint();
  ConsoleSocketBell();
  ASSERT_TRUE(watcher.Read());
  EXPECT_TRUE(ShowsTheDoorsScreen(watcher.screen));
  EXPECT_EQ(watcher.bells, 1);
}

TEST_F(ConsoleSocketTest, AMonitorThatReadsNothingHoldsUpNothingAndCatchesUpWhenItReads) {
  ASSERT_TRUE(ConsoleSocketStart());
  Watcher stuck;
  Watcher reading;
  for (int round = 0; round < 500; ++round) {
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenCols; ++c) Screen().At(c, r) = Cell{static_cast<uint8_t>(round + r + c), 0x07};
    ConsoleSocketPaint();
    ASSERT_TRUE(reading.Read());
    ASSERT_TRUE(ShowsTheDoorsScreen(reading.screen)) << "round " << round;
  }
  // Its socket filled long ago; what it reads now is old, then the rest.
  ASSERT_TRUE(stuck.Read());
  EXPECT_FALSE(ShowsTheDoorsScreen(stuck.screen));
  ConsoleSocketPaint();
  ASSERT_TRUE(stuck.Read());
  EXPECT_TRUE(ShowsTheDoorsScreen(stuck.screen));
}

TEST_F(ConsoleSocketTest, AMonitorBeyondTheEighthIsGreetedAndLetGo) {
  ASSERT_TRUE(ConsoleSocketStart());
  Watcher watchers[8];
  Watcher ninth;
  ConsoleSocketPaint();
  for (Watcher& watcher : watchers) {
    ASSERT_TRUE(watcher.Read());
    EXPECT_TRUE(ShowsTheDoorsScreen(watcher.screen));
  }
  EXPECT_FALSE(ninth.Read()) << "closed";
  EXPECT_EQ(ninth.hello.caller, "Mary Jones") << "but told who is on";
}

TEST_F(ConsoleSocketTest, KeysFromAMonitorAreTheLocalKeyboards) {
  ASSERT_TRUE(ConsoleSocketStart());
  Watcher watcher;
  watcher.SendKeys({key::kF1 + 0x0100, key::kAltD, KeyCodeOf('q')});
  WaitOnce(1000, true);
  Keyboard& keyboard = BiosKeyboard();
  ASSERT_TRUE(keyboard.KeyPressed());
  EXPECT_EQ(keyboard.ReadKey(), 0x3C00);
  EXPECT_EQ(keyboard.ReadKey(), key::kAltD);
  EXPECT_EQ(keyboard.ReadKey(), KeyCodeOf('q'));
  EXPECT_FALSE(keyboard.KeyPressed());
}

TEST_F(ConsoleSocketTest, AtTheEndMonitorsGetTheLastScreenAndTheSocketGoes) {
  ASSERT_TRUE(ConsoleSocketStart());
  Watcher watcher;
  Screen().At(1, 1) = Cell{'E', 0x07};
  ConsoleSocketEnd();
  EXPECT_FALSE(watcher.Read()) << "the link is closed";
  EXPECT_TRUE(ShowsTheDoorsScreen(watcher.screen));
  EXPECT_EQ(ModeOf(link::kSocketName), 0u);
}

TEST_F(ConsoleSocketTest, ASocketLeftByADeadDoorIsReplacedAndNothingElseIs) {
  LeaveDeadSocket(link::kSocketName);
  ASSERT_TRUE(ConsoleSocketStart());
  Watcher watcher;
  EXPECT_TRUE(watcher.Connected()) << "the new socket answers";
  ConsoleSocketEnd();

  // A door that is running keeps its socket.
  int other = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address = Address(link::kSocketName);
  ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(other, 1), 0);
  EXPECT_FALSE(ConsoleSocketStart());
  EXPECT_EQ(ModeOf(link::kSocketName) & S_IFMT, static_cast<mode_t>(S_IFSOCK));
  close(other);
  unlink(link::kSocketName);

  // Neither is a file or a link of that name.
  ASSERT_EQ(symlink("/etc/passwd", link::kSocketName), 0);
  EXPECT_FALSE(ConsoleSocketStart());
  EXPECT_EQ(ModeOf(link::kSocketName) & S_IFMT, static_cast<mode_t>(S_IFLNK));
}

TEST_F(ConsoleSocketTest, TheEndRemovesOnlyTheSocketItMade) {
  ASSERT_TRUE(ConsoleSocketStart());
  // Replaced meanwhile (by hand, or a second door after a crash).
  unlink(link::kSocketName);
  LeaveDeadSocket(link::kSocketName);
  ConsoleSocketEnd();
  EXPECT_EQ(ModeOf(link::kSocketName) & S_IFMT, static_cast<mode_t>(S_IFSOCK));
}

}  // namespace
}  // namespace platform
