// SPDX-License-Identifier: Apache-2.0
// The real driver: COM1 to COM4 (ports 0-3) on the lines that FOSSIL_COM1
// to FOSSIL_COM4 name, each opened on first use. A port that cannot be
// opened is a driver that does not answer: sends are dropped, the status
// reports room and carrier, nothing is received.
#include <cstdlib>
#include <string>

#include "platform/logs/error_line.h"
#include "platform/serial/line_calls.h"
#include "platform/serial/port_settings.h"
#include "platform/serial/driver.h"
#include "platform/serial/port.h"

namespace platform {
namespace {

constexpr int kPorts = 4;
const char* const kVariables[kPorts] = {"FOSSIL_COM1", "FOSSIL_COM2", "FOSSIL_COM3", "FOSSIL_COM4"};

std::string dropFileLines[kPorts];

std::string PortValue(int port) {
  const char* value = std::getenv(kVariables[port]);
  if (value && *value) return value;
  if (!dropFileLines[port].empty()) return dropFileLines[port];
  return DefaultPortDevice(port);
}

class RealPortsDriver final : public SerialDriver {
 public:
  bool Initialise(int port) override { return Opened(port) != nullptr; }

  bool Send(int port, uint8_t byte) override {
    SerialPort* p = Opened(port);
    return !p || p->Send(byte);
  }

  size_t SendBlock(int port, const uint8_t* bytes, size_t count) override {
    SerialPort* p = Opened(port);
    return p ? p->SendBlock(bytes, count) : count;
  }

  int Receive(int port) override {
    SerialPort* p = Opened(port);
    return p ? p->Receive() : -1;
  }

  LineStatus Status(int port) override {
    SerialPort* p = Opened(port);
    return p ? p->Status() : LineStatus{false, true, true, true};
  }

  void FlowControl(int port, bool rtsCts) override {
    if (!Known(port)) return;
    // Asked at start-up for COM1 whatever the caller's port: kept until the
    // port is used, so that another node's line is never touched.
    if (ports_[port].state() == SerialPort::State::Unopened) {
      flow_[port] = rtsCts ? 1 : 0;
      return;
    }
    if (ports_[port].state() == SerialPort::State::Open) ports_[port].FlowControl(rtsCts);
  }

  // Nothing is opened for it: a port not yet used has lost nothing.
  bool Carrier(int port) override {
    return !Known(port) || ports_[port].state() != SerialPort::State::Open || ports_[port].Carrier();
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
    for (int& flow : flow_) flow = -1;
  }

 private:
  static bool Known(int port) { return port >= 0 && port < kPorts; }

  // The port, opened on its first use; nullptr when it does not answer.
  SerialPort* Opened(int index) {
    if (!Known(index)) return nullptr;
    SerialPort& port = ports_[index];
    if (port.state() == SerialPort::State::Open) return &port;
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
    if (flow_[index] >= 0) port.FlowControl(flow_[index] == 1);
  }

  SerialPort ports_[kPorts];
  std::string failures_[kPorts];
  int flow_[kPorts] = {-1, -1, -1, -1};  // asked before the port opened: -1 not asked, 0 off, 1 on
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

bool PortHandedOver(int port) {
  PortSettings settings;
  std::string why;
  if (port < 0 || port >= kPorts || !ParsePortSettings(PortValue(port), settings, why)) return false;
  using Kind = PortSettings::Kind;
  return settings.kind == Kind::Descriptor || settings.kind == Kind::DescriptorPair || settings.kind == Kind::Stdio;
}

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
