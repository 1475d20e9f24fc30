// SPDX-License-Identifier: Apache-2.0
#include "support/real_ports.h"

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>

#include "platform/clock/clock.h"

int64_t RealPortsTest::fakeNow = 0;

namespace {

const char* const kVariables[] = {"FOSSIL_COM1", "FOSSIL_COM2", "FOSSIL_COM3", "FOSSIL_COM4"};

int64_t FakeNow() { return RealPortsTest::fakeNow; }
int PollPassingTime(pollfd* fds, nfds_t count, int timeoutMs) {
  int ready = platform::RealLineCalls().poll(fds, count, 0);
  if (ready == 0 && timeoutMs > 0) RealPortsTest::fakeNow += timeoutMs;
  return ready;
}

int64_t SteadyMs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

}  // namespace

void RealPortsTest::SetUp() {
  for (const char* v : kVariables) unsetenv(v);
  platform::ResetRealPorts();
  platform::Calls() = platform::RealLineCalls();
}

void RealPortsTest::TearDown() {
  platform::ResetRealPorts();
  platform::Calls() = platform::RealLineCalls();
  for (const char* v : kVariables) unsetenv(v);
  for (int i = 0; i < keptCount_; ++i) close(kept_[i]);
}

void RealPortsTest::SetCom1(const std::string& value) { setenv("FOSSIL_COM1", value.c_str(), 1); }

int RealPortsTest::Keep(int fd) {
  if (fd >= 0 && keptCount_ < 16) kept_[keptCount_++] = fd;
  return fd;
}

void RealPortsTest::SendText(const std::string& text) {
  for (char c : text) Send(static_cast<uint8_t>(c));
}

size_t RealPortsTest::SendBlock(const std::string& bytes, int port) {
  return platform::Fossil().SendBlock(port, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string RealPortsTest::ReceiveFor(unsigned ms, size_t want) {
  std::string got;
  const int64_t end = SteadyMs() + ms;
  while (got.size() < want && SteadyMs() < end) {
    while (got.size() < want && Status().dataReady) got += static_cast<char>(platform::Fossil().Receive(0));
    if (got.size() < want) platform::SystemClock().WaitForInput(50);
  }
  return got;
}

std::string RealPortsTest::ReadPeer(int fd, size_t want, unsigned ms) {
  std::string got;
  const int64_t end = SteadyMs() + ms;
  while (got.size() < want) {
    int64_t left = end - SteadyMs();
    if (left <= 0) break;
    // The door side may still hold bytes in its buffer: let it send them.
    platform::Fossil().Drain(0);
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left < 20 ? left : 20)) <= 0) continue;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

void RealPortsTest::WritePeer(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

bool RealPortsTest::CarrierLostWithin(unsigned ms) {
  const int64_t end = SteadyMs() + ms;
  while (Carrier()) {
    if (SteadyMs() >= end) return false;
    platform::SystemClock().WaitForInput(50);
  }
  return true;
}

void RealPortsTest::UseFakeTime() {
  fakeNow = platform::RealLineCalls().nowMs();
  platform::Calls().nowMs = FakeNow;
  platform::Calls().poll = PollPassingTime;
}
