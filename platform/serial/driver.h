// SPDX-License-Identifier: Apache-2.0
// The serial driver (a FOSSIL) reached as INT 14h: service in AH, port in
// DX (00FFh for the probe), character or parameter in AL, a block's count
// in CX and its buffer at ES:DI, answer in AX.
#pragma once
#include <poll.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct Int14Regs {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  const uint8_t* esdi = nullptr;  // ES:DI: the buffer of a block service

  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax & 0xFF); }
};

constexpr uint16_t kFossilSignature = 0x1954;

namespace fossil {
constexpr uint8_t kSend = 0x01;
constexpr uint8_t kReceive = 0x02;
constexpr uint8_t kStatus = 0x03;
constexpr uint8_t kInit = 0x04;
constexpr uint8_t kFlowControl = 0x0F;
constexpr uint8_t kSendBlock = 0x19;  // takes what fits of CX bytes at ES:DI, answers how many
constexpr uint8_t kInitExtended = 0x1C;
// Status answer of service 03h.
constexpr uint16_t kDataReady = 0x0100;    // AH bit 0
constexpr uint16_t kRoomToSend = 0x2000;   // AH bit 5
constexpr uint16_t kSendEmpty = 0x4000;    // AH bit 6: nothing left to send
constexpr uint16_t kTimeout = 0x8000;      // AH bit 7 (answer of service 01h)
constexpr uint16_t kCarrier = 0x0080;      // AL bit 7
}  // namespace fossil

class SerialDriver {
 public:
  virtual ~SerialDriver() = default;
  virtual void Int14(Int14Regs& regs) = 0;

  // What the platform's blocking wait needs of the line, beyond INT 14h:
  // fills up to `max` descriptors to watch, with POLLOUT only while sent
  // bytes wait in the buffer; returns how many.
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

// True when one of FOSSIL_COM1 to FOSSIL_COM4 is "stdio": the caller's line
// is then standard input and output, and the host terminal must leave them.
bool SerialUsesStdio();
// The real ports' restore with only async-signal-safe calls, for fatal signals.
void SerialRestoreFromSignal();
// Tests: gives the real ports' lines back and forgets them, so that the
// next call opens them again from the environment.
void ResetRealPorts();

// One INT 14h call on the installed driver.
inline Int14Regs CallFossil(uint8_t service, uint8_t al, uint16_t dx, uint16_t bx = 0) {
  Int14Regs r;
  r.ax = static_cast<uint16_t>((service << 8) | al);
  r.bx = bx;
  r.dx = dx;
  Fossil().Int14(r);
  return r;
}

// Service 19h on the installed driver: how many of the bytes it took.
inline uint16_t CallFossilBlock(const uint8_t* bytes, uint16_t count, uint16_t dx) {
  Int14Regs r;
  r.ax = static_cast<uint16_t>(fossil::kSendBlock << 8);
  r.cx = count;
  r.dx = dx;
  r.esdi = bytes;
  Fossil().Int14(r);
  return r.ax;
}

}  // namespace platform
