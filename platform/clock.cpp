#include "platform/clock.h"

#include <errno.h>
#include <poll.h>
#include <time.h>

#include "platform/host_terminal.h"
#include "platform/serial.h"
#include "platform/signals.h"

namespace platform {
namespace {

constexpr int kMaxWaitFds = 8;

int64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Blocks in poll on the terminal (when `withKeys`), the line and the signal
// pipe, and hands what is ready to its owner.
void PollOnce(unsigned timeoutMs, bool withKeys) {
  pollfd fds[kMaxWaitFds];
  int n = 0;
  int terminalAt = -1;
  if (withKeys && HostTerminalInputFd() >= 0) {
    terminalAt = n;
    fds[n++] = pollfd{HostTerminalInputFd(), POLLIN, 0};
  }
  int signalAt = -1;
  if (SignalWakeFd() >= 0) {
    signalAt = n;
    fds[n++] = pollfd{SignalWakeFd(), POLLIN, 0};
  }
  const int lineAt = n;
  SerialDriver& line = Fossil();
  int lineCount = line.WaitDescriptors(fds + n, kMaxWaitFds - n);
  if (!withKeys) {
    // A delay still lets the line drain, but takes no input from it. A
    // descriptor with nothing to send is left out: poll reports a hang-up
    // whatever was asked, and would end every pass of the delay at once.
    for (int i = 0; i < lineCount; ++i) {
      fds[n + i].events &= POLLOUT;
      if (fds[n + i].events == 0) fds[n + i].fd = -1;
    }
  }
  n += lineCount;

  unsigned timeout = timeoutMs;
  unsigned escape = withKeys ? HostTerminalKeyTimeoutMs() : 0;
  if (escape > 0 && escape < timeout) timeout = escape;

  int ready = poll(fds, static_cast<nfds_t>(n), static_cast<int>(timeout));
  if (ready < 0) {
    if (errno == EINTR) CheckSignals();
    return;
  }
  if (ready == 0) {
    if (escape > 0 && escape <= timeoutMs) HostTerminalKeyTimeout();
    return;
  }
  if (signalAt >= 0 && fds[signalAt].revents) CheckSignals();
  if (terminalAt >= 0 && fds[terminalAt].revents) HostTerminalOnReadable();
  if (lineCount > 0) line.OnReady(fds + lineAt, lineCount);
}

class RealClock : public Clock {
 public:
  DosTime Now() override {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    // The conversion to local time is most of the cost of a reading, and
    // the watch reads the clock several times per output operation: it is
    // done once per second of the clock.
    if (ts.tv_sec != convertedSecond_) {
      tm local;
      localtime_r(&ts.tv_sec, &local);
      converted_.year = local.tm_year + 1900;
      converted_.month = local.tm_mon + 1;
      converted_.day = local.tm_mday;
      converted_.hour = local.tm_hour;
      converted_.minute = local.tm_min;
      converted_.second = local.tm_sec > 59 ? 59 : local.tm_sec;
      convertedSecond_ = ts.tv_sec;
    }
    DosTime t = converted_;
    t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
    return t;
  }

  void Delay(unsigned milliseconds) override {
    HostTerminalPaint();
    const int64_t end = MonotonicMs() + milliseconds;
    for (int64_t left = milliseconds; left > 0; left = end - MonotonicMs()) {
      PollOnce(static_cast<unsigned>(left), false);
    }
  }

  void WaitForInput(unsigned timeoutMs) override {
    HostTerminalPaint();
    PollOnce(timeoutMs, true);
  }

  unsigned MsToNextSecond() override {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<unsigned>(1000 - ts.tv_nsec / 1000000);
  }

 private:
  time_t convertedSecond_ = -1;
  DosTime converted_;
};

Clock* installed = nullptr;

}  // namespace

Clock& SystemClock() {
  static RealClock real;
  return installed ? *installed : real;
}

void InstallClock(Clock* clock) { installed = clock; }

}  // namespace platform
