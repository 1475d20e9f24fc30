// SPDX-License-Identifier: Apache-2.0
#include "platform/clock/wait.h"

#include <errno.h>

#include "platform/end/signals.h"

namespace platform {
namespace {

constexpr int kMaxSources = 4;
// The signal pipe, the line, and the console socket with its monitors.
constexpr int kMaxWaitFds = 16;

constinit const WaitSource* sources[kMaxSources] = {};
constinit int sourceCount = 0;

}  // namespace

void RegisterWaitSource(const WaitSource* source) {
  for (int i = 0; i < sourceCount; ++i)
    if (sources[i] == source) return;
  if (sourceCount < kMaxSources) sources[sourceCount++] = source;
}

void PrepareToWait() {
  for (int i = 0; i < sourceCount; ++i)
    if (sources[i]->beforeWait) sources[i]->beforeWait();
}

void WaitOnce(unsigned timeoutMs, bool forInput) {
  pollfd fds[kMaxWaitFds];
  int n = 0;
  int signalAt = -1;
  if (SignalWakeFd() >= 0) {
    signalAt = n;
    fds[n++] = pollfd{SignalWakeFd(), POLLIN, 0};
  }
  int firstAt[kMaxSources];
  int countOf[kMaxSources];
  unsigned timeout = timeoutMs;
  int timingOut = -1;
  for (int i = 0; i < sourceCount; ++i) {
    firstAt[i] = n;
    countOf[i] = sources[i]->descriptors(fds + n, kMaxWaitFds - n);
    if (!forInput) {
      // A delay still lets the line drain, but takes no input from it. A
      // descriptor with nothing to send is left out: poll reports a hang-up
      // whatever was asked, and would end every pass of the delay at once.
      for (int k = n; k < n + countOf[i]; ++k) {
        fds[k].events &= POLLOUT;
        if (fds[k].events == 0) fds[k].fd = -1;
      }
    } else if (sources[i]->timeoutMs) {
      unsigned own = sources[i]->timeoutMs();
      if (own > 0 && own <= timeout) {
        timeout = own;
        timingOut = i;
      }
    }
    n += countOf[i];
  }

  int ready = poll(fds, static_cast<nfds_t>(n), static_cast<int>(timeout));
  if (ready < 0) {
    if (errno == EINTR) CheckSignals();
    return;
  }
  if (ready == 0) {
    if (timingOut >= 0) sources[timingOut]->onTimeout();
    return;
  }
  if (signalAt >= 0 && fds[signalAt].revents) CheckSignals();
  for (int i = 0; i < sourceCount; ++i)
    if (countOf[i] > 0) sources[i]->onReady(fds + firstAt[i], countOf[i]);
}

}  // namespace platform
