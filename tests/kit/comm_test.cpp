// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "kit/base/caller.h"
#include "kit/term/comm.h"
#include "kit/term/input.h"
#include "support/kit_world.h"

using Name = platform::FakeSerial::Name;

namespace {

// A line whose output buffer is full until the given number of status
// calls has been made, and whose carrier goes after another number.
class FullLine : public platform::FakeSerial {
 public:
  FullLine() { room = false; }

  int roomAfter = -1;     // status calls until room (-1: never)
  int carrierGoes = -1;   // status calls until the carrier drops (-1: never)
  int statusCalls = 0;

  platform::LineStatus Status(int port) override {
    ++statusCalls;
    room = roomAfter >= 0 && statusCalls > roomAfter;
    if (carrierGoes >= 0 && statusCalls > carrierGoes) carrier = false;
    return FakeSerial::Status(port);
  }
};

}  // namespace

class CommTest : public KitWorld {};

TEST_F(CommTest, FossilPresentIsTheDriversAnswerForTheCallersPortWhereFlowControlIsAskedAgain) {
  RemoteCaller(false);
  kit::CallerInfo.ComPort = 1;
  kit::SetFlowControl();
  EXPECT_TRUE(kit::FossilPresent());
  EXPECT_EQ(line.Trace(), "flow:1=1 initialise:1 flow:1=1");

  line.calls.clear();
  kit::ResetComm({.noOutputWait = true});  // OUTBUFF=ON: no flow control asked for
  EXPECT_TRUE(kit::FossilPresent());
  EXPECT_EQ(line.Trace(), "initialise:1");

  line.calls.clear();
  line.present = false;
  kit::ResetComm({.noOutputWait = false});
  EXPECT_FALSE(kit::FossilPresent());
  EXPECT_EQ(line.Trace(), "initialise:1");  // no flow control for a driver that is not there
}

TEST_F(CommTest, LocalModeNeverTouchesTheDriver) {
  line.present = false;
  line.carrier = false;
  EXPECT_TRUE(kit::FossilPresent());
  kit::SendChar('x');
  kit::SendBlock("block");
  kit::SetFlowControl();
  EXPECT_FALSE(kit::CharWaiting());
  EXPECT_EQ(kit::ReceiveChar(), 0);
  EXPECT_TRUE(kit::CarrierOn());
  EXPECT_TRUE(line.calls.empty());
}

TEST_F(CommTest, EachCharacterIsOneStatusCallAndOneSend) {
  RemoteCaller(false);
  kit::CallerInfo.ComPort = 3;
  kit::SendChar('a');
  kit::SendChar('b');
  EXPECT_EQ(line.Trace(), "status:3 send:3=61 status:3 send:3=62");
}

TEST_F(CommTest, WithOutbuffOnEachCharacterIsExactlyOneDriverCall) {
  RemoteCaller(false);
  kit::ResetComm({.noOutputWait = true});
  line.room = false;  // never asked
  for (char c : std::string("hello")) kit::SendChar(c);
  EXPECT_EQ(line.calls.size(), 5u);
  EXPECT_EQ(line.Count(Name::kSend), 5u);
  EXPECT_EQ(line.sent, "hello");
}

TEST_F(CommTest, ABlockIsOneDriverCallAfterALookAtTheCarrierThatCostsNone) {
  RemoteCaller(false);
  kit::CallerInfo.ComPort = 2;
  kit::SendBlock("hello");
  EXPECT_EQ(line.Trace(), "block:2=5");
  EXPECT_EQ(line.sent, "hello");

  // The caller hung up: the run is not sent and the door ends.
  line.calls.clear();
  line.carrier = false;
  EXPECT_HALT(kit::SendBlock(" world"), 1);
  EXPECT_TRUE(kit::LineGone());
  kit::SendBlock(" again");  // the line is gone: not even a look at it
  EXPECT_TRUE(line.calls.empty());
  EXPECT_EQ(line.sent, "hello");
}

TEST_F(CommTest, WhatTheDriverDoesNotTakeOfABlockGoesOnByTheCharactersRules) {
  RemoteCaller(false);
  line.blockTakes = 4;
  kit::SendBlock("a block in parts");
  EXPECT_EQ(line.sent, "a block in parts");
  EXPECT_EQ(line.Count(Name::kSendBlock), 4u);
  EXPECT_EQ(line.Count(Name::kSend), 0u);

  // A driver that takes nothing: each byte waits for room as SendChar does.
  line.sent.clear();
  line.calls.clear();
  line.blockTakes = 0;
  kit::SendBlock("xy");
  EXPECT_EQ(line.sent, "xy");
  EXPECT_EQ(line.Trace(), "block:0=2 status:0 send:0=78 block:0=1 status:0 send:0=79");
}

TEST_F(CommTest, ABlockToALineWithNoRoomEndsWith7AfterAMinuteAndLocalModeSendsNothing) {
  kit::SendBlock("local");
  EXPECT_TRUE(line.calls.empty());

  FullLine full;
  platform::InstallFossil(&full);
  RemoteCaller(false);
  EXPECT_HALT(kit::SendBlock("stuck"), 7);
  EXPECT_EQ(full.sent, "");
  EXPECT_GE(clock.Elapsed(), 59000u);
}

TEST_F(CommTest, ATransmitTimeOutEndsWith7) {
  RemoteCaller(false);
  line.sendTimesOut = true;
  EXPECT_HALT(kit::SendChar('x'), 7);
}

TEST_F(CommTest, AByteTheStatusAnnouncedWaitsUntilItIsReceived) {
  RemoteCaller(false);
  EXPECT_FALSE(kit::CharWaiting());
  line.CallerSends("kl");
  EXPECT_TRUE(kit::CharWaiting());
  EXPECT_TRUE(kit::CharWaiting());  // known already: no second status call
  EXPECT_EQ(kit::ReceiveChar(), 'k');
  EXPECT_TRUE(kit::CharWaiting());
  EXPECT_EQ(kit::ReceiveChar(), 'l');
  EXPECT_FALSE(kit::CharWaiting());
  EXPECT_EQ(line.Trace(), "status:0 status:0 receive:0 status:0 receive:0 status:0");
  // Nothing waiting: the driver's answer stands for no character.
  EXPECT_EQ(kit::ReceiveChar(), 0);
}

TEST_F(CommTest, TheCarrierIsTheDriversAndCostsNoCall) {
  RemoteCaller(false);
  EXPECT_TRUE(kit::CarrierOn());
  line.carrier = false;
  EXPECT_FALSE(kit::CarrierOn());
  EXPECT_TRUE(line.calls.empty());
}

TEST_F(CommTest, ATypedLineCostsAtMostThreeDriverCallsAKey) {
  RemoteCaller(false);
  SettleWatch();
  const std::string typed = "ten keys !\r";
  line.CallerSends(typed);
  EXPECT_EQ(kit::InputLine(0, 40), "ten keys !");
  EXPECT_EQ(line.sent, "ten keys !\r\n");
  // A key: is a byte there, take it, echo it (Enter's echo is the line end).
  EXPECT_LE(line.calls.size(), 3 * typed.size());
  EXPECT_EQ(line.Count(Name::kStatus), typed.size());
  EXPECT_EQ(line.Count(Name::kReceive), typed.size());
  EXPECT_EQ(line.Count(Name::kSendBlock), typed.size());
  line.calls.resize(3);
  EXPECT_EQ(line.Trace(), "status:0 receive:0 block:0=1");
}

TEST_F(CommTest, TheWaitForRoomBlocksUntilTheDriverTakesTheCharacter) {
  FullLine full;
  full.roomAfter = 3;
  platform::InstallFossil(&full);
  RemoteCaller(false);
  kit::SendChar('x');
  EXPECT_EQ(full.sent, "x");
  EXPECT_EQ(full.statusCalls, 4);
  EXPECT_EQ(clock.waits, 3u);  // one blocking wait per pass, no spinning
}

TEST_F(CommTest, TheWaitForRoomEndsWith1WhenTheCarrierGoes) {
  FullLine full;
  full.carrierGoes = 5;
  platform::InstallFossil(&full);
  RemoteCaller(false);
  EXPECT_HALT(kit::SendChar('x'), 1);
  EXPECT_TRUE(kit::LineGone());
  EXPECT_EQ(full.sent, "");
  EXPECT_EQ(full.statusCalls, 6);
}

TEST_F(CommTest, ALineThatNeverTakesOutputEndsWith7AfterAMinute) {
  FullLine full;
  platform::InstallFossil(&full);
  RemoteCaller(false);
  EXPECT_HALT(kit::SendChar('x'), 7);
  EXPECT_EQ(full.sent, "");
  EXPECT_GE(clock.Elapsed(), 59000u);
  EXPECT_LE(clock.Elapsed(), 61000u);
  EXPECT_LE(clock.waits, 61u);
}
