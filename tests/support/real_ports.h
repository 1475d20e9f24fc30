// SPDX-License-Identifier: Apache-2.0
// Drives the real serial driver through its calls against descriptors the
// test holds the other end of; the environment and the driver are reset
// around each test.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/serial/line_calls.h"
#include "platform/serial/driver.h"

class RealPortsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // FOSSIL_COM1 for this test.
  static void SetCom1(const std::string& value);

  static bool Init(int port = 0) { return platform::Fossil().Initialise(port); }
  static platform::LineStatus Status(int port = 0) { return platform::Fossil().Status(port); }
  static bool Send(uint8_t byte, int port = 0) { return platform::Fossil().Send(port, byte); }
  static void SendText(const std::string& text);
  // A block send of the bytes; how many it took.
  static size_t SendBlock(const std::string& bytes, int port = 0);
  // The carrier as the driver keeps it, without a status call.
  static bool Carrier() { return platform::Fossil().Carrier(0); }
  // What the door receives within `ms`, waiting in the platform's wait.
  static std::string ReceiveFor(unsigned ms, size_t want);
  // Reads what `fd` receives until `want` bytes or `ms` have passed.
  static std::string ReadPeer(int fd, size_t want, unsigned ms = 2000);
  static void WritePeer(int fd, const std::string& bytes);
  // Waits in the platform's wait until the carrier is gone or `ms` passed.
  static bool CarrierLostWithin(unsigned ms);

  // Descriptors the test opened, closed at the end.
  int Keep(int fd);

  // A clock that stands still except while the driver polls: a poll's
  // timeout passes at once, so that long bounds are tested in no time.
  static void UseFakeTime();

 public:
  static int64_t fakeNow;

 private:
  int kept_[16];
  int keptCount_ = 0;
};
