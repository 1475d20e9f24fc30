// SPDX-License-Identifier: Apache-2.0
#include "platform/end/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/end/halt.h"

namespace platform {
namespace {

int wakePipe[2] = {-1, -1};
volatile sig_atomic_t pending = 0;
void (*volatile endingWake)() = nullptr;

void OnEndingSignal(int sig) {
  if (pending == 0) pending = sig;
  if (wakePipe[1] >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = write(wakePipe[1], &b, 1);
  }
  if (endingWake) endingWake();
}

void OnFatalSignal(int sig) {
  RestorePlatformFromSignal();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void InstallSignalHandlers() {
  if (wakePipe[0] < 0 && pipe(wakePipe) == 0) {
    for (int fd : wakePipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    for (int fd : wakePipe) fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  struct sigaction ending = {};
  ending.sa_handler = OnEndingSignal;
  sigemptyset(&ending.sa_mask);
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) sigaction(sig, &ending, nullptr);
  // Signals whose default would kill the program with the terminal and the
  // line left raw end it the same way, unless the BBS started it with them
  // ignored (a background shell ignores SIGQUIT): those stay ignored.
  for (int sig : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU}) {
    struct sigaction found = {};
    if (sigaction(sig, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) continue;
    sigaction(sig, &ending, nullptr);
  }
  struct sigaction fatal = {};
  fatal.sa_handler = OnFatalSignal;
  sigemptyset(&fatal.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &fatal, nullptr);
  // A line that is gone shows as a failed write, not as a killed program.
  signal(SIGPIPE, SIG_IGN);
  // So does a file that reaches the size limit (ulimit -f): a disk write
  // error that takes back the part of the record written, where the
  // signal would kill the program with that part left in the file.
  signal(SIGXFSZ, SIG_IGN);
}

int SignalWakeFd() { return wakePipe[0]; }

void SetEndingSignalWake(void (*wake)()) { endingWake = wake; }

bool EndingSignalPending() { return pending != 0; }

void CheckSignals() {
  if (pending == 0) return;
  int sig = pending;
  char drain[16];
  while (wakePipe[0] >= 0 && read(wakePipe[0], drain, sizeof drain) > 0) {
  }
  Halt(sig == SIGHUP ? 1 : 128 + sig);
}

}  // namespace platform
