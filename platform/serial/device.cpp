// SPDX-License-Identifier: Apache-2.0
// A serial device (a modem's port, or a pseudo-terminal named by path):
// raw at the speed the BBS left it, carrier from DCD where there is one.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/serial/line_calls.h"
#include "platform/serial/line.h"

namespace platform {

bool OpenSerialDevice(const std::string& path, SerialLine& line, std::string& why) {
  // Not blocking: a modem line without carrier would hold open() forever.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot open " + path + ": " + strerror(errno);
    return false;
  }
  if (!isatty(fd)) {
    why = path + " is not a serial device";
    close(fd);
    return false;
  }
  AdoptDescriptor(line, fd, O_RDWR, why);
  line.ownsFds = true;
  termios t;
  if (tcgetattr(fd, &t) == 0) {
    // Carrier is read from DCD by the driver, so the device itself must
    // not hang up under it.
    t.c_cflag |= CLOCAL;
    tcsetattr(fd, TCSANOW, &t);
  }
  // A pseudo-terminal has no modem lines; its carrier is the other side
  // being open, as on any descriptor.
  int bits = 0;
  line.modemLines = Calls().modemBits(fd, &bits) == 0;
  return true;
}

bool DeviceCarrier(const SerialLine& line) {
  int bits = 0;
  if (Calls().modemBits(line.in, &bits) != 0) return true;
  return (bits & TIOCM_CAR) != 0;
}

void SetDeviceFlowControl(const SerialLine& line, bool rtsCts) {
  termios t;
  if (tcgetattr(line.out, &t) != 0) return;
#ifdef CRTSCTS
  if (rtsCts)
    t.c_cflag |= CRTSCTS;
  else
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
#endif
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  tcsetattr(line.out, TCSANOW, &t);
}

}  // namespace platform
