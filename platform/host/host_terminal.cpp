// SPDX-License-Identifier: Apache-2.0
#include "platform/host/host_terminal.h"

#include <errno.h>
#include <poll.h>
#include <sys/file.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/clock/clock.h"
#include "platform/clock/wait.h"
#include "platform/end/halt.h"
#include "platform/host/bounded_write.h"
#include "platform/host/key_decoder.h"
#include "platform/host/local_screen.h"
#include "platform/host/screen_painter.h"
#include "platform/keyboard/keyboard.h"
#include "platform/raw_mode.h"
#include "platform/screen/text_screen.h"

namespace platform {
namespace {

// How long the rest of an escape sequence may take to come after its ESC:
// a terminal sends a key's sequence in one go, a person is slower.
constexpr int64_t kEscapeWaitMs = 100;
// How long a paint may wait for a terminal that takes no output (Scroll
// Lock, a frozen ssh session, a console nobody reads) before the rest is
// dropped: the door must go on noticing hang-ups, time and signals.
constexpr int kPaintStallMs = 100;
constexpr size_t kReadChunk = 128;

struct HostTerminal {
  int inFd = -1;
  int outFd = -1;
  // The terminal's output as a non-blocking description of our own, or
  // outFd itself when the terminal cannot be opened anew.
  int paintFd = -1;
  bool ownPaintFd = false;
  // Held while the terminal is ours, so that a second door on it leaves
  // it alone rather than take the first one's raw mode for the terminal's.
  int lockFd = -1;
  termios saved = {};
  bool inputGone = false;
  bool outputGone = false;
  // The last paint was cut short: the next waits for no room.
  bool stalled = false;
  int64_t escapeDeadlineMs = 0;
  ScreenPainter painter;
  KeyDecoder decoder;
};

HostTerminal host;
// Read by the fatal-signal handler, so a plain flag is not enough.
volatile sig_atomic_t taken = 0;
volatile sig_atomic_t resized = 0;
char paintBuffer[ScreenPainter::kMaxPaint];

// Writes what the terminal takes within `waitMs`; returns how much that
// was. Only async-signal-safe calls: the fatal-signal path writes here.
size_t Send(const char* data, size_t size, int waitMs) {
  ssize_t n = WriteBounded(host.paintFd, data, size, waitMs, host.ownPaintFd);
  if (n < 0) {
    host.outputGone = true;
    return 0;
  }
  host.stalled = static_cast<size_t>(n) < size;
  return static_cast<size_t>(n);
}

// A stalled terminal is tried again only when it has room, so that a
// terminal stopped for hours costs one poll per wait.
bool TakesOutput() {
  if (!host.stalled) return true;
  pollfd p = {host.paintFd, POLLOUT, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLOUT) != 0;
}

void OnResize(int) { resized = 1; }

void PushKeys(const uint16_t* keys, int count) {
  for (int i = 0; i < count; ++i) PushBiosKey(keys[i]);
}

void Finish(bool fromSignal) {
  if (!taken) return;
  taken = 0;
  if (!host.outputGone) {
    char bytes[ScreenPainter::kMaxFinish + 1];
    size_t n = 0;
    // CAN ends any sequence a paint was cut off in the middle of.
    if (fromSignal) bytes[n++] = 0x18;
    n += host.painter.Finish(bytes + n);
    Send(bytes, n, kPaintStallMs);
  }
  // A terminal that takes no output would keep a draining change waiting.
  tcsetattr(host.inFd, host.stalled ? TCSANOW : TCSADRAIN, &host.saved);
  if (host.ownPaintFd) close(host.paintFd);
  host.paintFd = -1;
  if (host.lockFd >= 0) close(host.lockFd);
  host.lockFd = -1;
}

// A lock of our own on the terminal, on a description of our own, since
// doors started by one BBS share theirs; -1 when another program holds it
// (`lockable` true) or when the terminal cannot be opened anew (another
// user's: `lockable` false).
int LockTerminal(int fd, bool& lockable) {
  int own = OpenOwnOutput(fd);
  lockable = own >= 0;
  if (own >= 0 && flock(own, LOCK_EX | LOCK_NB) != 0) {
    close(own);
    own = -1;
  }
  return own;
}

int KeyDescriptors(pollfd* fds, int max) {
  int fd = HostTerminalInputFd();
  if (fd < 0 || max < 1) return 0;
  fds[0] = pollfd{fd, POLLIN, 0};
  return 1;
}

void OnKeysReady(const pollfd* fds, int) {
  if (fds[0].revents) HostTerminalOnReadable();
}

constexpr WaitSource kKeys = {KeyDescriptors, OnKeysReady, HostTerminalKeyTimeoutMs, HostTerminalKeyTimeout,
                              HostTerminalPaint};

}  // namespace

void HostTerminalStart(bool allowed, TerminalLock lock) {
  if (!allowed || taken) return;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
  // Only the door's own terminal: not one it merely inherited (not its
  // controlling terminal), nor the shell's while the door runs in its
  // background.
  if (tcgetpgrp(STDIN_FILENO) != getpgrp()) return;
  bool lockable = false;
  int lockFd = LockTerminal(STDOUT_FILENO, lockable);
  // Held by another program: never ours. One that cannot be locked: two
  // doors taking it would each take the other's raw mode for its own.
  if (lockFd < 0 && (lockable || lock == TerminalLock::kRequired)) return;
  HostTerminalAttach(STDIN_FILENO, STDOUT_FILENO);
  if (taken) {
    host.lockFd = lockFd;
  } else if (lockFd >= 0) {
    close(lockFd);
  }
}

void HostTerminalAttach(int inFd, int outFd) {
  if (taken) return;
  termios mode;
  if (tcgetattr(inFd, &mode) != 0) return;
  host.inFd = inFd;
  host.outFd = outFd;
  host.saved = mode;
  host.inputGone = false;
  host.outputGone = false;
  host.stalled = false;
  host.decoder = KeyDecoder{};
  MakeRaw(mode);
  if (tcsetattr(inFd, TCSANOW, &mode) != 0) return;
  // Never O_NONBLOCK on the description shared with the BBS or the shell:
  // they would find it changed, even after a SIGKILL.
  host.paintFd = OpenOwnOutput(outFd);
  host.ownPaintFd = host.paintFd >= 0;
  if (!host.ownPaintFd) host.paintFd = outFd;

  const char* term = std::getenv("TERM");
  host.painter = ScreenPainter{};
  host.painter.SetLinuxConsole(term != nullptr && std::strcmp(term, "linux") == 0);
  struct sigaction resize = {};
  resize.sa_handler = OnResize;
  resize.sa_flags = SA_RESTART;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, nullptr);

  taken = 1;
  RegisterWaitSource(&kKeys);
  RegisterLocalScreenEnd();
  HostTerminalPaint();
}

bool HostTerminalActive() { return taken != 0; }

void HostTerminalPaint() {
  if (!taken || host.outputGone) return;
  if (resized) {
    // A resized terminal may have moved or dropped what it showed.
    resized = 0;
    host.painter.Invalidate();
  }
  if (!TakesOutput()) return;
  // A terminal that stalled gets no wait: it had its chance.
  const int waitMs = host.stalled ? 0 : kPaintStallMs;
  size_t n = host.painter.Paint(Screen(), paintBuffer);
  if (n == 0) return;
  size_t sent = Send(paintBuffer, n, waitMs);
  if (sent < n) host.painter.Cut(sent);
}

void HostTerminalRestore() { Finish(false); }
void HostTerminalRestoreFromSignal() { Finish(true); }

int HostTerminalInputFd() { return taken && !host.inputGone ? host.inFd : -1; }

void HostTerminalOnReadable() {
  if (!taken || host.inputGone) return;
  uint8_t bytes[kReadChunk];
  ssize_t n = read(host.inFd, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    // The sysop's terminal went away; the door goes on without it.
    host.inputGone = true;
    return;
  }
  uint16_t keys[KeyDecoder::kMaxKeys];
  for (ssize_t i = 0; i < n; ++i) PushKeys(keys, host.decoder.Feed(bytes[i], keys));
  if (host.decoder.Pending()) host.escapeDeadlineMs = MonotonicMs() + kEscapeWaitMs;
}

unsigned HostTerminalKeyTimeoutMs() {
  if (!taken || !host.decoder.Pending()) return 0;
  int64_t left = host.escapeDeadlineMs - MonotonicMs();
  return left < 1 ? 1 : static_cast<unsigned>(left);
}

void HostTerminalKeyTimeout() {
  uint16_t keys[KeyDecoder::kMaxKeys];
  PushKeys(keys, host.decoder.Timeout(keys));
}

void HostTerminalBell() {
  // Not worth a wait; a bell cut off is simply not heard.
  if (taken && !host.outputGone && !host.stalled) Send("\a", 1, 0);
}

}  // namespace platform
