// SPDX-License-Identifier: Apache-2.0
// The serial driver (a FOSSIL) as typed calls per port (0 is COM1): is a
// driver there, send a byte or a block, receive a byte, the line status,
// flow control; and the carrier, which the wait keeps current.
#pragma once
#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct LineStatus {
  bool dataReady = false;   // a received byte waits
  bool roomToSend = false;  // the transmit buffer takes another character
  bool allSent = false;     // nothing is left in the transmit buffer
  bool carrier = false;
};

class SerialDriver {
 public:
  virtual ~SerialDriver() = default;

  // Initialises the port: true when a driver answers for it.
  virtual bool Initialise(int port) = 0;
  // Puts the byte in the transmit buffer, waiting only while it is full;
  // false on a transmit time-out. A line that is gone drops the byte.
  virtual bool Send(int port, uint8_t byte) = 0;
  // Takes what fits of the block into the transmit buffer without
  // waiting; how many bytes it took. A line that is gone takes them all
  // and drops them, as Send does.
  virtual size_t SendBlock(int port, const uint8_t* bytes, size_t count) = 0;
  // One received byte if one waits, else -1.
  virtual int Receive(int port) = 0;
  virtual LineStatus Status(int port) = 0;
  // RTS/CTS on or off; XON/XOFF is off either way.
  virtual void FlowControl(int port, bool rtsCts) = 0;
  // The carrier, kept current by the wait and by the calls above; where
  // neither has looked at the line for a tick, it looks without blocking.
  // Not a call of the driver's: asking costs no status call.
  virtual bool Carrier(int port) = 0;

  // What the platform's blocking wait needs of the line: fills up to
  // `max` descriptors to watch, with POLLOUT only while sent bytes wait in
  // the buffer; returns how many.
  virtual int WaitDescriptors(pollfd* /*fds*/, int /*max*/) { return 0; }
  // The wait's answer for those descriptors (their revents filled in).
  virtual void OnReady(const pollfd* /*fds*/, int /*count*/) {}
  // Sends what is buffered, waiting at most the given time.
  virtual void Drain(unsigned /*maxMs*/) {}
  // Gives the lines back as they were found (terminal modes) and reports
  // ports that could not be opened; at exit, after the host terminal is
  // restored.
  virtual void Restore() {}
};

// The installed driver: the real ports unless a test installed another.
SerialDriver& Fossil();
// The ports FOSSIL_COM1 to FOSSIL_COM4 name (ports.cpp).
SerialDriver& RealPorts();
void InstallFossil(SerialDriver* driver);  // nullptr puts the real one back
// A driver in use (installed, or a real port opened) joins the blocking wait
// and is drained and given back whatever ends the program.
void SerialDriverInUse();

// The line a drop file names for a port (the inherited handle of a
// DOOR32.SYS, as "fd:N" or "fd:N,telnet"): the port opens it when its
// FOSSIL_COMn variable is unset, so that the sysop's setting still wins.
// An empty value forgets it.
void SetDropFileLine(int port, std::string_view value);
// What a port opens: FOSSIL_COMn, else the drop file's line, else its
// serial device.
std::string PortLine(int port);
// Opens a port of the real driver now rather than at its first use: false,
// with the reason (naming the port and its line), when it cannot be, which
// is then not reported again at the end. True for an installed driver.
bool OpenPortNow(int port, std::string& why);

// True when the port's line is one the BBS hands over (fd:N, fd:IN:OUT,
// stdio), false for one the driver opens itself (a device, tcp:, unix:).
bool PortHandedOver(int port);

// True when one of FOSSIL_COM1 to FOSSIL_COM4 is "stdio": the caller's line
// is then standard input and output, and the host terminal must leave them.
bool SerialUsesStdio();
// The real ports' restore with only async-signal-safe calls, for fatal signals.
void SerialRestoreFromSignal();
// Tests: gives the real ports' lines back and forgets them, so that the
// next call opens them again from the environment.
void ResetRealPorts();

}  // namespace platform
