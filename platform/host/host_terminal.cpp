#include "platform/host/host_terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/clock/wait.h"
#include "platform/halt.h"
#include "platform/host/key_decoder.h"
#include "platform/host/screen_painter.h"
#include "platform/keyboard/keyboard.h"
#include "platform/screen/text_screen.h"
#include "platform/speaker.h"

namespace platform {
namespace {

// How long the rest of an escape sequence may take to come after its ESC:
// a terminal sends a key's sequence in one go, a person is slower.
constexpr int64_t kEscapeWaitMs = 100;
// A stalled terminal (a full pipe to a dead ssh) must not hang the door.
constexpr int kWriteStallMs = 2000;
constexpr size_t kReadChunk = 128;

struct HostTerminal {
  int inFd = -1;
  int outFd = -1;
  termios saved = {};
  bool inputGone = false;
  bool outputGone = false;
  int64_t escapeDeadlineMs = 0;
  ScreenPainter painter;
  KeyDecoder decoder;
};

HostTerminal host;
// Read by the fatal-signal handler, so a plain flag is not enough.
volatile sig_atomic_t taken = 0;
volatile sig_atomic_t resized = 0;
char paintBuffer[ScreenPainter::kMaxPaint];

int64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Only async-signal-safe calls: the fatal-signal path writes through here.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p = {fd, POLLOUT, 0};
      if (poll(&p, 1, kWriteStallMs) > 0) continue;
    }
    return false;
  }
  return true;
}

void OnResize(int) { resized = 1; }

void PushKeys(const uint16_t* keys, int count) {
  for (int i = 0; i < count; ++i) PushBiosKey(keys[i]);
}

void MakeRaw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                       ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // No ISIG: Ctrl-C and Ctrl-Z are keys, as on the PC.
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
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
    WriteAll(host.outFd, bytes, n);
  }
  tcsetattr(host.inFd, TCSADRAIN, &host.saved);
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

void PaintAndRestore() {
  HostTerminalPaint();
  HostTerminalRestore();
}

constexpr WaitSource kKeys = {KeyDescriptors, OnKeysReady, HostTerminalKeyTimeoutMs, HostTerminalKeyTimeout,
                              HostTerminalPaint};

}  // namespace

void HostTerminalStart(bool allowed) {
  if (!allowed || taken) return;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
  // Started in the background of a shell: the terminal is the shell's.
  pid_t foreground = tcgetpgrp(STDIN_FILENO);
  if (foreground != -1 && foreground != getpgrp()) return;
  HostTerminalAttach(STDIN_FILENO, STDOUT_FILENO);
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
  host.decoder = KeyDecoder{};
  MakeRaw(mode);
  if (tcsetattr(inFd, TCSANOW, &mode) != 0) return;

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
  RegisterTerminalEnd(TerminalEnd{PaintAndRestore, HostTerminalRestoreFromSignal});
  SetBell(HostTerminalBell);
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
  size_t n = host.painter.Paint(Screen(), paintBuffer);
  if (n > 0 && !WriteAll(host.outFd, paintBuffer, n)) host.outputGone = true;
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
  if (taken && !host.outputGone) WriteAll(host.outFd, "\a", 1);
}

}  // namespace platform
