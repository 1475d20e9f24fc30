// The descriptors of one caller's line, opened as a port's settings say,
// with what they were like before so that they go back that way at exit.
#pragma once
#include <termios.h>

#include <cstdint>
#include <string>

#include "platform/serial/port_settings.h"

namespace platform {

struct SerialLine {
  int in = -1;
  int out = -1;
  bool ownsFds = false;     // opened here (device, TCP), not inherited
  bool modemLines = false;  // carrier is the DCD line
  // How each descriptor was found: its flags and, for a terminal, its mode.
  struct Found {
    int fd = -1;
    int flags = 0;
    bool terminal = false;
    termios mode{};
  };
  Found found[2];
  int foundCount = 0;
};

// Opens the line; false, with the reason in `why`, when it cannot.
bool OpenSerialLine(const PortSettings& settings, SerialLine& line, std::string& why);
// Modes and flags as they were found; safe to call more than once.
void RestoreSerialLine(SerialLine& line);
// The same with only async-signal-safe calls.
void RestoreSerialLineFromSignal(const SerialLine& line);
// Restores, closes the descriptors opened here and forgets the line.
void CloseSerialLine(SerialLine& line);

// Takes one descriptor for the line: checks that it is open for `access`
// (O_RDONLY, O_WRONLY or O_RDWR), makes it non-blocking and, when it is a
// terminal, raw. Kept in `line.found` for the restore.
bool AdoptDescriptor(SerialLine& line, int fd, int access, std::string& why);

// Per kind of line (device.cpp, tcp.cpp).
bool OpenSerialDevice(const std::string& path, SerialLine& line, std::string& why);
bool OpenTcpLine(const std::string& host, uint16_t port, SerialLine& line, std::string& why);
// DCD of a serial device; true while it cannot be read.
bool DeviceCarrier(const SerialLine& line);
// Service 0Fh's bits on a serial device: 0 XON/XOFF on what is sent,
// 1 RTS/CTS, 3 XON/XOFF on what is received.
void SetDeviceFlowControl(const SerialLine& line, uint8_t bits);

}  // namespace platform
