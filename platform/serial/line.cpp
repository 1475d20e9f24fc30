#include "platform/serial/line.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace platform {
namespace {

// Bytes pass untouched both ways and keys come one at a time: no echo, no
// line editing, no signals from the caller's Ctrl-C, no CR/LF changes.
void MakeRaw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8 | CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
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
  int mode = flags & O_ACCMODE;
  bool fits = mode == O_RDWR || mode == access;
  if (!fits) {
    why = "descriptor " + std::to_string(fd) + " is not open for " + AccessName(access);
    return false;
  }
  SerialLine::Found& f = line.found[line.foundCount++];
  f.fd = fd;
  f.flags = flags;
  f.terminal = tcgetattr(fd, &f.mode) == 0;
  // The transmit buffer writes what the line takes and never blocks on it.
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  if (f.terminal) {
    termios raw = f.mode;
    MakeRaw(raw);
    tcsetattr(fd, TCSANOW, &raw);
  }
  if (access != O_WRONLY) line.in = fd;
  if (access != O_RDONLY) line.out = fd;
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
  }
  return false;
}

void RestoreSerialLineFromSignal(const SerialLine& line) {
  // The newest first: the first record of a descriptor taken twice holds
  // how it was found.
  for (int i = line.foundCount - 1; i >= 0; --i) {
    const SerialLine::Found& f = line.found[i];
    if (f.terminal) tcsetattr(f.fd, TCSANOW, &f.mode);
    fcntl(f.fd, F_SETFL, f.flags);
  }
}

void RestoreSerialLine(SerialLine& line) {
  RestoreSerialLineFromSignal(line);
  line.foundCount = 0;
}

void CloseSerialLine(SerialLine& line) {
  RestoreSerialLine(line);
  if (line.ownsFds && line.in >= 0) close(line.in);
  line = SerialLine{};
}

}  // namespace platform
