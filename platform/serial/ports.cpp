// SPDX-License-Identifier: Apache-2.0
// The real driver: COM1 to COM4 (DX 0-3) on the lines that FOSSIL_COM1 to
// FOSSIL_COM4 name, each opened on first use.
#include <cstdlib>
#include <string>

#include "platform/error_line.h"
#include "platform/serial/line_calls.h"
#include "platform/serial/port_settings.h"
#include "platform/serial/driver.h"
#include "platform/serial/port.h"

namespace platform {
namespace {

constexpr int kPorts = 4;
constexpr uint16_t kProbePort = 0x00FF;
const char* const kVariables[kPorts] = {"FOSSIL_COM1", "FOSSIL_COM2", "FOSSIL_COM3", "FOSSIL_COM4"};

// A port that cannot be opened is a driver that does not answer: sends
// are dropped, status reports room and carrier, nothing is received.
void NoAnswer(Int14Regs& r) {
  if (r.ah() == fossil::kSendBlock) {
    r.ax = r.cx;
    return;
  }
  r.ax = r.ah() == fossil::kStatus ? fossil::kRoomToSend | fossil::kCarrier : 0;
}

std::string dropFileLines[kPorts];

std::string PortValue(int port) {
  const char* value = std::getenv(kVariables[port]);
  if (value && *value) return value;
  if (!dropFileLines[port].empty()) return dropFileLines[port];
  return DefaultPortDevice(port);
}

class RealPortsDriver final : public SerialDriver {
 public:
  void Int14(Int14Regs& r) override {
    const uint8_t service = r.ah();
    // Output makes a status call and a send per character or block: those
    // on an open port come first.
    if (r.dx < kPorts && ports_[r.dx].state() == SerialPort::State::Open) {
      if (service == fossil::kStatus) {
        r.ax = ports_[r.dx].Status();
        return;
      }
      if (service == fossil::kSend) {
        r.ax = ports_[r.dx].Send(r.al());
        return;
      }
      if (service == fossil::kSendBlock) {
        r.ax = ports_[r.dx].SendBlock(r.esdi, r.cx);
        return;
      }
    }
    const bool init = service == fossil::kInit || service == fossil::kInitExtended;
    if (r.dx == kProbePort) {
      // The driver itself is always there; only a port's answer decides.
      r.ax = init ? kFossilSignature : 0;
      return;
    }
    if (r.dx >= kPorts) return NoAnswer(r);
    // Asked at start-up for COM1 whatever the caller's port: kept until the
    // port is used, so that another node's line is never touched.
    if (service == fossil::kFlowControl && ports_[r.dx].state() == SerialPort::State::Unopened) {
      flowBits_[r.dx] = r.al();
      return;
    }
    SerialPort* port = Opened(r.dx);
    if (!port) return NoAnswer(r);
    switch (service) {
      case fossil::kInit:
      case fossil::kInitExtended:
        r.ax = kFossilSignature;
        return;
      case fossil::kSend:
        r.ax = port->Send(r.al());
        return;
      case fossil::kSendBlock:
        r.ax = port->SendBlock(r.esdi, r.cx);
        return;
      case fossil::kReceive:
        r.ax = port->Receive();
        return;
      case fossil::kStatus:
        r.ax = port->Status();
        return;
      case fossil::kFlowControl:
        port->FlowControl(r.al());
        return;
      default:
        r.ax = 0;
        return;
    }
  }

  int WaitDescriptors(pollfd* fds, int max) override {
    int n = 0;
    for (SerialPort& p : ports_) n += p.WaitDescriptors(fds + n, max - n);
    return n;
  }

  void OnReady(const pollfd* fds, int count) override {
    for (SerialPort& p : ports_) p.OnReady(fds, count);
  }

  void Drain(unsigned maxMs) override {
    const int64_t deadline = Calls().nowMs() + maxMs;
    for (SerialPort& p : ports_) p.Drain(deadline);
  }

  void Restore() override {
    for (SerialPort& p : ports_) p.Restore();
    // Now that the sysop's terminal is itself again, the reasons can be read.
    for (std::string& failure : failures_) {
      if (failure.empty()) continue;
      ReportError(failure + "; so the driver does not answer on this port");
      failure.clear();
    }
  }

  void RestoreFromSignal() const {
    for (const SerialPort& p : ports_) p.RestoreFromSignal();
  }

  // The port opened now rather than at its first use; false with the
  // reason, which is then the caller's to report rather than the restore's.
  bool OpenNow(int index, std::string& why) {
    if (Opened(index)) return true;
    why = failures_[index];
    failures_[index].clear();
    return false;
  }

  void Reset() {
    for (SerialPort& p : ports_) p.Close();
    for (std::string& failure : failures_) failure.clear();
    for (int& bits : flowBits_) bits = -1;
  }

 private:
  SerialPort* Opened(int index) {
    SerialPort& port = ports_[index];
    if (port.state() == SerialPort::State::Unopened) Open(index);
    return port.state() == SerialPort::State::Open ? &port : nullptr;
  }

  void Open(int index) {
    SerialDriverInUse();
    SerialPort& port = ports_[index];
    const std::string value = PortValue(index);
    PortSettings settings;
    std::string why;
    if (!ParsePortSettings(value, settings, why) || !port.Open(settings, why)) {
      port.MarkFailed();
      const char* variable = kVariables[index];
      const bool set = std::getenv(variable) && *std::getenv(variable);
      const char* from = set ? "=" : dropFileLines[index].empty() ? " unset, so " : " unset, so the drop file's ";
      failures_[index] = "COM" + std::to_string(index + 1) + " (" + variable + from + value + "): " + why;
      return;
    }
    if (flowBits_[index] >= 0) port.FlowControl(static_cast<uint8_t>(flowBits_[index]));
  }

  SerialPort ports_[kPorts];
  std::string failures_[kPorts];
  int flowBits_[kPorts] = {-1, -1, -1, -1};
};

// At namespace scope, so that a fatal signal's handler finds it built.
RealPortsDriver realPorts;

}  // namespace

SerialDriver& RealPorts() { return realPorts; }

void SetDropFileLine(int port, std::string_view value) {
  if (port >= 0 && port < kPorts) dropFileLines[port] = std::string(value);
}

bool OpenPortNow(int port, std::string& why) {
  if (&Fossil() != &realPorts || port < 0 || port >= kPorts) return true;
  return realPorts.OpenNow(port, why);
}

std::string PortLine(int port) { return port >= 0 && port < kPorts ? PortValue(port) : std::string(); }

bool SerialUsesStdio() {
  for (int port = 0; port < kPorts; ++port) {
    PortSettings settings;
    std::string why;
    if (ParsePortSettings(PortValue(port), settings, why) && settings.kind == PortSettings::Kind::Stdio) return true;
  }
  return false;
}

void SerialRestoreFromSignal() { realPorts.RestoreFromSignal(); }

void ResetRealPorts() {
  realPorts.Reset();
  for (std::string& line : dropFileLines) line.clear();
}

}  // namespace platform
