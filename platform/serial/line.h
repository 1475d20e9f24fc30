// SPDX-License-Identifier: Apache-2.0
// The descriptors of one caller's line, opened as a port's settings say,
// with what they were like before so that they go back that way at exit.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/serial/port_settings.h"

namespace platform {

// How a call on a descriptor is kept from blocking. A descriptor inherited
// from the BBS shares its file description (and so its O_NONBLOCK flag) with
// the BBS: the door never changes that flag, which a killed door could not
// give back, and bounds each call instead.
enum class LineIo : uint8_t {
  NonBlocking,  // O_NONBLOCK already: opened so here, or found so
  Socket,       // MSG_DONTWAIT on each call
  Polled,       // blocking: read and write only what poll announced
};

struct SerialLine {
  int in = -1;
  int out = -1;
  bool ownsFds = false;     // opened here (device, TCP), not inherited
  bool modemLines = false;  // carrier is the DCD line
  LineIo inIo = LineIo::NonBlocking;
  LineIo outIo = LineIo::NonBlocking;
  // The most one write may offer: a polled descriptor announces room for a
  // bounded amount only, and a blocking write of more may wait for ever.
  size_t writeBound = SIZE_MAX;
  // How each terminal among the descriptors was found, for the restore.
  struct Found {
    int fd = -1;
    termios mode{};
  };
  Found found[2];
  int foundCount = 0;
};

// Opens the line; false, with the reason in `why`, when it cannot.
bool OpenSerialLine(const PortSettings& settings, SerialLine& line, std::string& why);
// Terminal modes as they were found; safe to call more than once.
void RestoreSerialLine(SerialLine& line);
// The same with only async-signal-safe calls.
void RestoreSerialLineFromSignal(const SerialLine& line);
// Restores, closes the descriptors opened here and forgets the line.
void CloseSerialLine(SerialLine& line);

// Takes one descriptor for the line: checks that it is open for `access`
// (O_RDONLY, O_WRONLY or O_RDWR) and is a socket, a terminal or another
// character device, or a pipe (never a regular file), learns how its calls are kept from
// blocking and, when it is a terminal, makes it raw (the mode kept in
// `line.found` for the restore). Its file status flags are left alone.
bool AdoptDescriptor(SerialLine& line, int fd, int access, std::string& why);

// One read or write on the line that never blocks: at most `size` bytes
// (a write at most `writeBound`), -1 with EAGAIN when the line has none or
// no room. On a polled descriptor only after poll announced it ready
// (POLLIN, POLLOUT, or a hang-up or error, which the call then reports).
ssize_t ReadLine(const SerialLine& line, void* data, size_t size);
ssize_t WriteLine(const SerialLine& line, const void* data, size_t size);

// Per kind of line (device.cpp, stream_connect.cpp).
bool OpenSerialDevice(const std::string& path, SerialLine& line, std::string& why);
bool OpenTcpLine(const std::string& host, uint16_t port, SerialLine& line, std::string& why);
bool OpenUnixLine(const std::string& path, SerialLine& line, std::string& why);
// DCD of a serial device; true while it cannot be read.
bool DeviceCarrier(const SerialLine& line);
// RTS/CTS on or off on a serial device, XON/XOFF off either way.
void SetDeviceFlowControl(const SerialLine& line, bool rtsCts);

}  // namespace platform
