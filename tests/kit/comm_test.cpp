// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kit/base/caller.h"
#include "kit/term/comm.h"
#include "platform/serial/driver.h"
#include "support/kit_world.h"

namespace fossil = platform::fossil;

namespace {

// The driver calls as "AH:AL:DX" words, for comparing and for reading.
std::string Calls(const platform::FakeSerial& driver) {
  std::string text;
  for (const auto& c : driver.calls) {
    char word[16];
    std::snprintf(word, sizeof word, "%s%02X:%02X:%04X", text.empty() ? "" : " ", c.ah, c.al, c.dx);
    text += word;
  }
  return text;
}

// A line whose output buffer is full until the given number of status
// calls has been made, and whose carrier goes after another number.
class FullLine : public platform::FakeSerial {
 public:
  int roomAfter = -1;     // status calls until room (-1: never)
  int carrierGoes = -1;   // status calls until the carrier drops (-1: never)
  int statusCalls = 0;

  void Int14(platform::Int14Regs& r) override {
    if (r.ah() == fossil::kStatus) {
      ++statusCalls;
      room = roomAfter >= 0 && statusCalls > roomAfter;
      if (carrierGoes >= 0 && statusCalls > carrierGoes) carrier = false;
    }
    FakeSerial::Int14(r);
  }
};

}  // namespace

class CommTest : public KitWorld {};

struct ProbeCase {
  bool answers1C, answers04;
  const char* calls;
  bool present;
};
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << "1Ch " << c.answers1C << ", 04h " << c.answers04; }

class ProbeTable : public CommTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTable, TheProbeChoosesTheServiceAndThePortCallDecides) {
  RemoteCaller(false);
  line.answers1C = GetParam().answers1C;
  line.answers04 = GetParam().answers04;
  InitFossil(2);
  EXPECT_EQ(Calls(line), GetParam().calls);
  EXPECT_EQ(FossilPresent(), GetParam().present);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, ProbeTable,
    ::testing::Values(ProbeCase{true, true, "1C:00:00FF 1C:00:0002", true},
                      ProbeCase{false, true, "1C:00:00FF 04:00:00FF 04:00:0002", true},
                      ProbeCase{false, false, "1C:00:00FF 04:00:00FF 04:00:0002", false}));

TEST_F(CommTest, FossilPresentInitialisesTheCallersPortAndAsksForFlowControlThere) {
  RemoteCaller(false);
  CallerInfo.ComPort = 1;
  SetFlowControl();
  EXPECT_TRUE(FossilPresent());
  EXPECT_EQ(Calls(line), "0F:02:0001 1C:00:00FF 1C:00:0001 0F:02:0001");

  line.calls.clear();
  Comm.noOutputWait = true;  // OUTBUFF=ON: no flow control asked for
  EXPECT_TRUE(FossilPresent());
  EXPECT_EQ(line.CountCalls(0x0F), 0u);
}

TEST_F(CommTest, LocalModeNeverTouchesTheDriver) {
  line.answers1C = line.answers04 = false;
  EXPECT_TRUE(FossilPresent());
  SendChar('x');
  SetFlowControl();
  EXPECT_FALSE(CharWaiting());
  EXPECT_TRUE(SendReady());
  EXPECT_TRUE(line.calls.empty());
}

TEST_F(CommTest, EachCharacterIsOneStatusCallAndOneSend) {
  RemoteCaller(false);
  CallerInfo.ComPort = 3;
  SendChar('a');
  SendChar('b');
  EXPECT_EQ(Calls(line), "03:00:0003 01:61:0003 03:00:0003 01:62:0003");
}

TEST_F(CommTest, WithOutbuffOnEachCharacterIsExactlyOneDriverCall) {
  RemoteCaller(false);
  Comm.noOutputWait = true;
  line.room = false;  // never asked
  for (char c : std::string("hello")) SendChar(c);
  EXPECT_EQ(line.calls.size(), 5u);
  EXPECT_EQ(line.CountCalls(0x01), 5u);
  EXPECT_EQ(line.sent, "hello");
}

TEST_F(CommTest, ABlockIsOneWaitForRoomAndOneDriverCall) {
  RemoteCaller(false);
  CallerInfo.ComPort = 2;
  SendBlock("hello");
  EXPECT_EQ(Calls(line), "03:00:0002 19:00:0002");
  EXPECT_EQ(line.calls.back().cx, 5);
  EXPECT_EQ(line.sent, "hello");

  line.calls.clear();
  Comm.noOutputWait = true;  // OUTBUFF=ON: the block alone
  SendBlock(" world");
  EXPECT_EQ(Calls(line), "19:00:0002");
  EXPECT_EQ(line.sent, "hello world");
}

TEST_F(CommTest, WhatTheDriverDoesNotTakeOfABlockGoesOnByTheCharactersRules) {
  RemoteCaller(false);
  line.blockTakes = 4;
  SendBlock("a block in parts");
  EXPECT_EQ(line.sent, "a block in parts");
  EXPECT_EQ(line.CountCalls(0x19), 4u);
  EXPECT_EQ(line.CountCalls(0x01), 0u);

  // A driver that takes nothing: each byte waits for room as SendChar does.
  line.sent.clear();
  line.calls.clear();
  line.blockTakes = 0;
  SendBlock("xy");
  EXPECT_EQ(line.sent, "xy");
  EXPECT_EQ(line.CountCalls(0x01), 2u);
  EXPECT_EQ(line.CountCalls(0x03), 3u);  // the block's wait, then each character's
}

TEST_F(CommTest, ABlockToALineWithNoRoomEndsWith7AfterAMinuteAndLocalModeSendsNothing) {
  SendBlock("local");
  EXPECT_TRUE(line.calls.empty());

  FullLine full;
  platform::InstallFossil(&full);
  RemoteCaller(false);
  EXPECT_HALT(SendBlock("stuck"), 7);
  EXPECT_EQ(full.sent, "");
  EXPECT_GE(clock.Elapsed(), 59000u);
}

TEST_F(CommTest, ATransmitTimeOutEndsWith7) {
  RemoteCaller(false);
  line.sendTimesOut = true;
  EXPECT_HALT(SendChar('x'), 7);
}

TEST_F(CommTest, StatusBitsAnswerTheLineQuestions) {
  RemoteCaller(false);
  EXPECT_FALSE(CharWaiting());
  line.Receive("k");
  EXPECT_TRUE(CharWaiting());
  EXPECT_EQ(ReceiveChar(), 'k');
  EXPECT_TRUE(CarrierOn());
  EXPECT_TRUE(SendReady());
  line.carrier = false;
  line.room = false;
  EXPECT_FALSE(CarrierOn());
  EXPECT_FALSE(SendReady());
}

TEST_F(CommTest, TheWaitForRoomBlocksUntilTheDriverTakesTheCharacter) {
  FullLine full;
  full.roomAfter = 3;
  platform::InstallFossil(&full);
  RemoteCaller(false);
  SendChar('x');
  EXPECT_EQ(full.sent, "x");
  EXPECT_EQ(full.statusCalls, 4);
  EXPECT_EQ(clock.waits, 3u);  // one blocking wait per pass, no spinning
}

TEST_F(CommTest, TheWaitForRoomEndsWith1WhenTheCarrierGoes) {
  FullLine full;
  full.carrierGoes = 5;
  platform::InstallFossil(&full);
  RemoteCaller(false);
  EXPECT_HALT(SendChar('x'), 1);
  EXPECT_TRUE(CallerInfo.LocalMode);
  EXPECT_EQ(full.sent, "");
  EXPECT_EQ(full.statusCalls, 6);
}

TEST_F(CommTest, ALineThatNeverTakesOutputEndsWith7AfterAMinute) {
  FullLine full;
  platform::InstallFossil(&full);
  RemoteCaller(false);
  EXPECT_HALT(SendChar('x'), 7);
  EXPECT_EQ(full.sent, "");
  EXPECT_GE(clock.Elapsed(), 59000u);
  EXPECT_LE(clock.Elapsed(), 61000u);
  EXPECT_LE(clock.waits, 61u);
}
