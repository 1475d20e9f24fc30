// SPDX-License-Identifier: Apache-2.0
#include "platform/serial/driver.h"

#include "platform/clock/wait.h"
#include "platform/end/halt.h"

namespace platform {
namespace {

SerialDriver* installed = nullptr;

int LineDescriptors(pollfd* fds, int max) { return Fossil().WaitDescriptors(fds, max); }
void OnLineReady(const pollfd* fds, int count) { Fossil().OnReady(fds, count); }
void DrainLine(unsigned maxMs) { Fossil().Drain(maxMs); }
void RestoreLine() { Fossil().Restore(); }

constexpr WaitSource kLine = {LineDescriptors, OnLineReady, nullptr, nullptr, nullptr};

}  // namespace

SerialDriver& Fossil() { return installed ? *installed : RealPorts(); }

void InstallFossil(SerialDriver* driver) {
  installed = driver;
  SerialDriverInUse();
}

void SerialDriverInUse() {
  static bool joined = false;
  if (joined) return;
  joined = true;
  RegisterWaitSource(&kLine);
  RegisterCallerLineEnd(CallerLineEnd{DrainLine, RestoreLine, SerialRestoreFromSignal});
}

}  // namespace platform
