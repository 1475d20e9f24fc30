// SPDX-License-Identifier: Apache-2.0
#include "platform/host/console_socket.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock/wait.h"
#include "platform/end/halt.h"
#include "platform/host/console_link.h"
#include "platform/host/local_screen.h"
#include "platform/keyboard/keyboard.h"
#include "platform/screen/text_screen.h"
#include "platform/text/shown_text.h"

namespace platform {
namespace {

constexpr int kMaxMonitors = 8;
constexpr int kBacklog = 4;
// A monitor that sends without end gets a turn, not the door.
constexpr int kMessagesPerTurn = 16;

struct Monitor {
  int fd = -1;
  bool painted = false;  // `shown` is what it was last sent
  TextScreen shown;
};

struct ConsoleSocket {
  int listenFd = -1;
  int dirFd = -1;  // the node directory, whatever the current one is later
  dev_t device = 0;  // the socket made, so that no other is ever removed
  ino_t inode = 0;
  // Out of descriptors: the listening socket is left out of the wait
  // until a monitor leaves, rather than waking it for ever.
  bool acceptBlocked = false;
  Monitor monitors[kMaxMonitors];
};

ConsoleSocket console;
// Read by the fatal-signal path.
volatile sig_atomic_t offered = 0;
ConsoleCaption (*captionOf)() = nullptr;
uint8_t message[link::kMaxScreenMessage];

enum class Sent { kWhole, kNoRoom, kGone };

Sent SendToMonitor(int fd, const uint8_t* data, size_t size) {
  if (send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(size)) return Sent::kWhole;
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS || errno == EINTR ? Sent::kNoRoom
                                                                                        : Sent::kGone;
}

void Drop(Monitor& monitor) {
  close(monitor.fd);
  monitor.fd = -1;
  monitor.painted = false;
  console.acceptBlocked = false;
}

void Greet(int fd) {
  ConsoleCaption caption = captionOf ? captionOf() : ConsoleCaption{};
  uint8_t hello[link::kMaxHelloMessage];
  SendToMonitor(fd, hello, link::HelloMessage(caption.caller, caption.minutesLeft, hello));
}

void Accept() {
  for (;;) {
    int fd = accept4(console.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == ECONNABORTED || errno == EINTR) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) console.acceptBlocked = true;
      return;
    }
    // Greeted even when there is no room, so that a listing sees who is on.
    Greet(fd);
    Monitor* slot = nullptr;
    for (Monitor& monitor : console.monitors)
      if (monitor.fd < 0 && slot == nullptr) slot = &monitor;
    if (slot == nullptr) {
      close(fd);
      continue;
    }
    slot->fd = fd;
    slot->painted = false;
  }
}

void TakeMonitorKeys(Monitor& monitor) {
  uint8_t in[link::kMaxKeysMessage + 1];
  for (int turn = 0; turn < kMessagesPerTurn; ++turn) {
    ssize_t n = recv(monitor.fd, in, sizeof in, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
      Drop(monitor);
      return;
    }
    uint16_t keys[link::kMaxKeysInMessage];
    int count = link::ReadKeys(in, static_cast<size_t>(n), keys);
    for (int i = 0; i < count; ++i) PushBiosKey(keys[i]);
  }
}

int Descriptors(pollfd* fds, int max) {
  int n = 0;
  if (!console.acceptBlocked && n < max) fds[n++] = pollfd{console.listenFd, POLLIN, 0};
  for (const Monitor& monitor : console.monitors)
    if (monitor.fd >= 0 && n < max) fds[n++] = pollfd{monitor.fd, POLLIN, 0};
  return n;
}

void OnReady(const pollfd* fds, int count) {
  bool connecting = false;
  for (int i = 0; i < count; ++i) {
    if (fds[i].revents == 0) continue;
    if (fds[i].fd == console.listenFd) {
      connecting = true;
      continue;
    }
    for (Monitor& monitor : console.monitors)
      if (monitor.fd == fds[i].fd) TakeMonitorKeys(monitor);
  }
  if (connecting) Accept();
}

constexpr WaitSource kMonitors = {Descriptors, OnReady, nullptr, nullptr, ConsoleSocketPaint};

bool GroupAsked() {
  const char* value = std::getenv("SCRAWL_MONITOR_GROUP");
  return value != nullptr && SaysOn(value);
}

sockaddr_un Address(const char* name) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
  return address;
}

// Nothing there, or a socket nobody listens on any more: a door that ended
// without removing it (SIGKILL, a power cut). Anything else is left alone.
bool NameIsFree(int dir) {
  struct stat st;
  if (fstatat(dir, link::kSocketName, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISSOCK(st.st_mode)) return false;
  int probe = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  sockaddr_un address = Address(link::kSocketName);
  int answered = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int err = errno;
  close(probe);
  return answered != 0 && (err == ECONNREFUSED || err == ENOENT);
}

void RemoveSocket() {
  struct stat st;
  if (fstatat(console.dirFd, link::kSocketName, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == console.device &&
      st.st_ino == console.inode)
    unlinkat(console.dirFd, link::kSocketName, 0);
}

// Made under a name of its own and renamed over a leftover, so that a
// monitor never finds a socket that is half made or one of the wrong mode.
int MakeSocket(int dir) {
  char made[48];
  std::snprintf(made, sizeof made, ".%s.%d", link::kSocketName, static_cast<int>(getpid()));
  unlinkat(dir, made, 0);
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const bool group = GroupAsked();
  sockaddr_un address = Address(made);
  // The mode comes from the umask at bind, never from a chmod by name
  // afterwards: in a directory others may write, the name could by then be
  // a link to someone else's file.
  mode_t mask = umask(group ? 0117 : 0177);
  int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  umask(mask);
  if (bound != 0) {
    close(fd);
    return -1;
  }
  if (listen(fd, kBacklog) != 0 ||
      renameat(dir, made, dir, link::kSocketName) != 0) {
    unlinkat(dir, made, 0);
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void SetConsoleCaption(ConsoleCaption (*caption)()) { captionOf = caption; }

bool ConsoleSocketStart() {
  if (offered) return true;
  int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  int fd = NameIsFree(dir) ? MakeSocket(dir) : -1;
  struct stat st;
  if (fd < 0 || fstatat(dir, link::kSocketName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (fd >= 0) close(fd);
    close(dir);
    return false;
  }
  console.listenFd = fd;
  console.dirFd = dir;
  console.device = st.st_dev;
  console.inode = st.st_ino;
  console.acceptBlocked = false;
  offered = 1;
  RegisterWaitSource(&kMonitors);
  RegisterLocalScreenEnd();
  return true;
}

void ConsoleSocketPaint() {
  if (!offered) return;
  for (Monitor& monitor : console.monitors) {
    if (monitor.fd < 0) continue;
    size_t n = link::ScreenMessage(Screen(), monitor.painted ? &monitor.shown : nullptr, message);
    if (n == 0) continue;
    // No room: it keeps what it has, and gets the difference later.
    Sent sent = SendToMonitor(monitor.fd, message, n);
    if (sent == Sent::kWhole) {
      monitor.shown = Screen();
      monitor.painted = true;
    } else if (sent == Sent::kGone) {
      Drop(monitor);
    }
  }
}

bool ConsoleSocketWatched() {
  for (const Monitor& monitor : console.monitors)
    if (monitor.fd >= 0) return true;
  return false;
}

void ConsoleSocketBell() {
  if (!offered) return;
  const uint8_t bell = link::kBell;
  for (Monitor& monitor : console.monitors)
    if (monitor.fd >= 0 && SendToMonitor(monitor.fd, &bell, 1) == Sent::kGone) Drop(monitor);
}

void ConsoleSocketNotice(std::string_view text) {
  if (!offered) return;
  uint8_t notice[1 + link::kMaxNotice];
  const size_t n = link::NoticeMessage(text, notice);
  for (Monitor& monitor : console.monitors)
    if (monitor.fd >= 0 && SendToMonitor(monitor.fd, notice, n) == Sent::kGone) Drop(monitor);
}

void ConsoleSocketEnd() {
  if (!offered) return;
  ConsoleSocketPaint();
  offered = 0;
  RemoveSocket();
  for (Monitor& monitor : console.monitors)
    if (monitor.fd >= 0) Drop(monitor);
  close(console.listenFd);
  close(console.dirFd);
  console.listenFd = -1;
  console.dirFd = -1;
}

void ConsoleSocketEndFromSignal() {
  if (!offered) return;
  offered = 0;
  RemoveSocket();
}

}  // namespace platform
