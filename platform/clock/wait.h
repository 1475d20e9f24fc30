// SPDX-License-Identifier: Apache-2.0
// The one blocking wait: the program sleeps in poll on the sysop's
// terminal, the caller's line and the signal pipe at once, and hands what is
// ready to its owner. The terminal and the line join it through the
// sources they register when the program first holds them.
#pragma once
#include <poll.h>

namespace platform {

struct WaitSource {
  // Fills up to `max` descriptors to watch; returns how many.
  int (*descriptors)(pollfd* fds, int max);
  // The wait's answer for those descriptors (their revents filled in).
  void (*onReady)(const pollfd* fds, int count);
  // How long the wait may block before onTimeout (0: no limit of its own);
  // may be left empty.
  unsigned (*timeoutMs)();
  void (*onTimeout)();
  // Brings what the source shows up to date before the program blocks;
  // may be left empty.
  void (*beforeWait)();
};

// A source registered twice is kept once.
void RegisterWaitSource(const WaitSource* source);

// Every source's beforeWait, once before a wait or a delay.
void PrepareToWait();
// One pass of poll. `forInput` false is a delay's pass: output may drain,
// but nothing is read and no source's time-out runs.
void WaitOnce(unsigned timeoutMs, bool forInput);

}  // namespace platform
