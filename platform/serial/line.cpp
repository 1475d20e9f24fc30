// SPDX-License-Identifier: Apache-2.0
#include "platform/serial/line.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/raw_mode.h"
#include "platform/serial/line_calls.h"

namespace platform {
namespace {

// What a polled terminal may be offered after it announced room: the
// terminal layer announces it only with fewer than 256 bytes queued in the
// driver, and a pseudo-terminal then takes 2 KiB at least.
constexpr size_t kTerminalWrite = 1024;

// What a descriptor that is no line is, for the reason given.
const char* KindName(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISBLK(mode)) return "a block device";
  return "of another kind";
}

const char* AccessName(int access) {
  return access == O_RDONLY ? "reading" : access == O_WRONLY ? "writing" : "reading and writing";
}

bool OpenDescriptors(const PortSettings& s, SerialLine& line, std::string& why) {
  if (s.kind == PortSettings::Kind::Descriptor) return AdoptDescriptor(line, s.in, O_RDWR, why);
  if (!AdoptDescriptor(line, s.in, O_RDONLY, why)) return false;
  if (!AdoptDescriptor(line, s.out, O_WRONLY, why)) {
    RestoreSerialLine(line);
    return false;
  }
  return true;
}

}  // namespace

bool AdoptDescriptor(SerialLine& line, int fd, int access, std::string& why) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) {
    why = "descriptor " + std::to_string(fd) + " is not open";
    return false;
  }
  int opened = flags & O_ACCMODE;
  if (opened != O_RDWR && opened != access) {
    why = "descriptor " + std::to_string(fd) + " is not open for " + AccessName(access);
    return false;
  }
  // Only what a caller can be on: a socket, a terminal or another character
  // device, a pipe. An inherited regular file (the wall, opened by the BBS)
  // would take the door's telnet and screen bytes as if it were the caller.
  struct stat st = {};
  const bool known = fstat(fd, &st) == 0;
  if (!known || !(S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    why = "descriptor " + std::to_string(fd) + " is " + (known ? KindName(st.st_mode) : "of another kind") +
          ", no line (a socket, a terminal, a pipe or a character device)";
    return false;
  }
  // One found non-blocking is so by the BBS's choice; any other is shared
  // and blocking, and each call on it is bounded instead.
  LineIo io = LineIo::Polled;
  size_t bound = kTerminalWrite;
  if (flags & O_NONBLOCK) {
    io = LineIo::NonBlocking;
    bound = SIZE_MAX;
  } else if (S_ISSOCK(st.st_mode)) {
    io = LineIo::Socket;
    bound = SIZE_MAX;
  } else if (S_ISFIFO(st.st_mode)) {
    // A pipe announces room when a page of it is free: PIPE_BUF bytes or
    // fewer then go in whole.
    bound = PIPE_BUF;
  }
  termios found;
  if (tcgetattr(fd, &found) == 0) {
    line.found[line.foundCount++] = SerialLine::Found{fd, found};
    termios raw = found;
    MakeRaw(raw);
    raw.c_cflag |= CREAD;  // a serial port's receiver may have been off
    tcsetattr(fd, TCSANOW, &raw);
  }
  if (access != O_WRONLY) {
    line.in = fd;
    line.inIo = io;
  }
  if (access != O_RDONLY) {
    line.out = fd;
    line.outIo = io;
    line.writeBound = bound;
  }
  return true;
}

bool OpenSerialLine(const PortSettings& s, SerialLine& line, std::string& why) {
  line = SerialLine{};
  // A caller who is gone shows as a failed write, not as a killed program.
  struct sigaction old = {};
  if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
  switch (s.kind) {
    case PortSettings::Kind::Device:
      return OpenSerialDevice(s.path, line, why);
    case PortSettings::Kind::Descriptor:
    case PortSettings::Kind::DescriptorPair:
    case PortSettings::Kind::Stdio:
      return OpenDescriptors(s, line, why);
    case PortSettings::Kind::Tcp:
      return OpenTcpLine(s.host, s.tcpPort, line, why);
    case PortSettings::Kind::Unix:
      return OpenUnixLine(s.path, line, why);
  }
  return false;
}

void RestoreSerialLineFromSignal(const SerialLine& line) {
  // The newest first: the first record of a descriptor taken twice holds
  // how it was found.
  for (int i = line.foundCount - 1; i >= 0; --i) {
    const SerialLine::Found& f = line.found[i];
    tcsetattr(f.fd, TCSANOW, &f.mode);
  }
}

void RestoreSerialLine(SerialLine& line) {
  RestoreSerialLineFromSignal(line);
  line.foundCount = 0;
}

ssize_t ReadLine(const SerialLine& line, void* data, size_t size) {
  if (line.inIo == LineIo::Socket) return Calls().recv(line.in, data, size, MSG_DONTWAIT);
  return Calls().read(line.in, data, size);
}

ssize_t WriteLine(const SerialLine& line, const void* data, size_t size) {
  if (size > line.writeBound) size = line.writeBound;
  if (line.outIo == LineIo::Socket) return Calls().send(line.out, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  return Calls().write(line.out, data, size);
}

void CloseSerialLine(SerialLine& line) {
  RestoreSerialLine(line);
  if (line.ownsFds && line.in >= 0) close(line.in);
  line = SerialLine{};
}

}  // namespace platform
