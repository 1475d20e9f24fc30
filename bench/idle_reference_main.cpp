// SPDX-License-Identifier: Apache-2.0
// The least an idle door can do: block on the caller's line and the
// terminal, waking at each change of the clock second to look at the time.
// Usage: idle_reference LINE_FD
#include <poll.h>
#include <time.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int line = std::atoi(argv[1]);
  for (;;) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    pollfd fds[2] = {{0, POLLIN, 0}, {line, POLLIN, 0}};
    const int toNextSecond = static_cast<int>(1000 - now.tv_nsec / 1000000);
    if (poll(fds, 2, toNextSecond) < 0) return 1;
    for (const pollfd& p : fds)
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return 0;
  }
}
