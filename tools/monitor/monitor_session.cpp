// SPDX-License-Identifier: Apache-2.0
#include "tools/monitor/monitor_session.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/clock/wait.h"
#include "platform/host/console_link.h"
#include "platform/host/host_terminal.h"
#include "platform/keyboard/keyboard.h"
#include "platform/screen/text_screen.h"
#include "platform/speaker.h"
#include "platform/start/platform_start.h"
#include "tools/monitor/monitor_exit.h"
#include "tools/monitor/monitor_keys.h"
#include "tools/monitor/monitor_overlay.h"

namespace monitor {
namespace {

// Nothing to do between keys and screens: the wait wakes only for them.
constexpr unsigned kIdleWaitMs = 3600 * 1000;
// How long the help and the door's notices stand over the screen.
constexpr uint64_t kOverlayMs = 5000;

enum class End { kNone, kDetached, kDoorEnded, kNoRoom };

struct Session {
  int fd = -1;
  End end = End::kNone;
  bool screenSeen = false;
  platform::TextScreen door;  // the door's screen as it sent it
  Overlay overlay;  // over the screen's last rows while shown
  bool overlayShown = false;
  uint64_t overlayUntilMs = 0;
};

Session session;
uint8_t received[platform::link::kMaxScreenMessage + 1];
// The keys' help, made once from their tables.
std::vector<std::string> helpLines;
std::vector<std::string_view> helpShown;

// What the terminal shows: the door's screen, and the overlay over it.
void Compose() {
  platform::TextScreen& shown = platform::Screen();
  shown = session.door;
  if (session.overlayShown) DrawOverlay(session.overlay, shown);
}

void ShowOverlay(std::span<const std::string_view> lines) {
  SetOverlay(session.overlay, lines);
  session.overlayShown = true;
  session.overlayUntilMs = platform::SystemClock().Milliseconds() + kOverlayMs;
  Compose();
}

// How long the wait may block: until the overlay is due to go.
unsigned WaitMs() {
  if (!session.overlayShown) return kIdleWaitMs;
  const uint64_t now = platform::SystemClock().Milliseconds();
  if (now >= session.overlayUntilMs) {
    session.overlayShown = false;
    Compose();
    return kIdleWaitMs;
  }
  return static_cast<unsigned>(session.overlayUntilMs - now);
}

void Receive() {
  for (;;) {
    ssize_t n = recv(session.fd, received, sizeof received, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
      // Closed before any screen came: the door had no room for another.
      session.end = session.screenSeen ? End::kDoorEnded : End::kNoRoom;
      return;
    }
    std::string_view notice;
    if (received[0] == platform::link::kBell) {
      platform::Sound(800, 100);
    } else if (platform::link::ReadNotice(received, static_cast<size_t>(n), notice)) {
      platform::Sound(800, 100);
      ShowOverlay({&notice, 1});
    } else if (platform::link::ApplyScreenMessage(received, static_cast<size_t>(n), session.door)) {
      session.screenSeen = true;
      Compose();
    }
  }
}

int LinkDescriptors(pollfd* fds, int max) {
  if (max < 1 || session.end != End::kNone) return 0;
  fds[0] = pollfd{session.fd, POLLIN, 0};
  return 1;
}

void OnLinkReady(const pollfd* fds, int) {
  if (fds[0].revents) Receive();
}

constexpr platform::WaitSource kLink = {LinkDescriptors, OnLinkReady, nullptr, nullptr, nullptr};

// The keys typed since the last look, to the door; Ctrl-] is ours.
void SendKeys() {
  platform::Keyboard& keyboard = platform::BiosKeyboard();
  uint16_t keys[platform::link::kMaxKeysInMessage];
  int count = 0;
  while (keyboard.KeyPressed() && count < platform::link::kMaxKeysInMessage) {
    uint16_t key = keyboard.ReadKey();
    if (key == kDetachKey) {
      session.end = End::kDetached;
      break;
    }
    if (key == kHelpKey) {
      ShowOverlay(helpShown);
      continue;
    }
    keys[count++] = key;
  }
  if (count == 0) return;
  uint8_t message[platform::link::kMaxKeysMessage];
  size_t size = platform::link::KeysMessage(keys, count, message);
  // A door that reads nothing now loses the keys, as a full keyboard does.
  if (send(session.fd, message, size, MSG_DONTWAIT | MSG_NOSIGNAL) < 0 && errno != EAGAIN && errno != ENOBUFS)
    session.end = End::kDoorEnded;
}

bool TerminalIsLargeEnough() {
  winsize size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return true;  // unknown: let it be
  return size.ws_col == 0 || (size.ws_col >= platform::kScreenCols && size.ws_row >= platform::kScreenRows);
}

}  // namespace

int Watch(int fd, const std::string& what) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return Report(kExitNoTerminal, "attach from the sysop's terminal; it shows the door's screen full screen");
  }
  if (!TerminalIsLargeEnough()) {
    return Report(kExitNoTerminal, "the door's screen needs a terminal of 80 columns and 25 lines");
  }
  session.fd = fd;
  platform::ResetScreen();
  platform::StartPlatform(true);
  if (!platform::HostTerminalActive()) return Report(kExitNoTerminal, "cannot take this terminal");
  platform::RegisterWaitSource(&kLink);
  session.door = platform::Screen();
  helpLines = HelpLines(platform::kScreenCols);
  helpShown.assign(helpLines.begin(), helpLines.end());
  ShowOverlay(helpShown);
  Receive();
  while (session.end == End::kNone) {
    SendKeys();
    if (session.end != End::kNone) break;
    platform::SystemClock().WaitForInput(WaitMs());
  }
  platform::HostTerminalRestore();
  close(fd);
  switch (session.end) {
    case End::kDetached:
      return Report(kExitOk, "detached from " + what + "; the door goes on");
    case End::kNoRoom:
      return Report(kExitBusy, what + " is watched by as many monitors as its door takes; try again later");
    default:
      return Report(kExitOk, "the door on " + what + " has ended");
  }
}

}  // namespace monitor
