// SPDX-License-Identifier: Apache-2.0
#include "kit/term/comm.h"

#include "kit/base/caller.h"
#include "kit/base/exit_codes.h"
#include "platform/clock/clock.h"
#include "platform/halt.h"
#include "platform/serial/driver.h"

namespace fossil = platform::fossil;
using platform::CallFossil;

CommState Comm;

namespace {

constexpr uint16_t kProbePort = 0x00FF;
constexpr uint8_t kCtsRtsOnly = 0x02;
constexpr size_t kLargestBlock = 0xFFFF;  // what CX can count
// How long output may find no room while the carrier holds before the
// line counts as stuck: a transmit time-out, as the driver's own would be.
constexpr int kRoomWaitSeconds = 60;

uint16_t Port() { return CallerInfo.ComPort; }

uint16_t LineStatus() { return CallFossil(fossil::kStatus, 0, Port()).ax; }

// Blocks in the platform wait until the driver has room, so that a dead
// line ends the door instead of holding it for ever. The status that
// answers for room also tells of the carrier: a caller who hung up is
// sent nothing more.
void WaitForRoom() {
  int lastSecond = -1;  // the clock is read only once there is a wait
  int secondsWaited = 0;
  for (;;) {
    uint16_t status = LineStatus();
    if (!(status & fossil::kCarrier)) {
      CallerInfo.LocalMode = true;
      platform::Halt(exitcode::kCarrierLost);
    }
    if (status & fossil::kRoomToSend) return;
    if (secondsWaited >= kRoomWaitSeconds) platform::Halt(exitcode::kTransmitTimeout);
    platform::Clock& clock = platform::SystemClock();
    if (lastSecond < 0) lastSecond = clock.Now().second;
    clock.WaitForInput(clock.MsToNextSecond());
    int second = clock.Now().second;
    if (second != lastSecond) {
      lastSecond = second;
      ++secondsWaited;
    }
  }
}

}  // namespace

void InitFossil(uint8_t port) {
  if (CallerInfo.LocalMode) {
    Comm.present = true;
    return;
  }
  if (CallFossil(fossil::kInitExtended, 0, kProbePort).ax == platform::kFossilSignature) {
    Comm.initService = fossil::kInitExtended;
  } else {
    CallFossil(fossil::kInit, 0, kProbePort);
    Comm.initService = fossil::kInit;  // whatever the second probe answered
  }
  Comm.present = CallFossil(Comm.initService, 0, port).ax == platform::kFossilSignature;
}

bool FossilPresent() {
  InitFossil(CallerInfo.ComPort);
  // Start-up asks for flow control before the caller's port is known; the
  // request is made here again, now on the right port.
  if (Comm.present && !CallerInfo.LocalMode && !Comm.noOutputWait) SetFlowControl();
  return Comm.present;
}

void SendChar(char ch) {
  if (CallerInfo.LocalMode) return;
  if (!Comm.noOutputWait) WaitForRoom();
  platform::Int14Regs answer = CallFossil(fossil::kSend, static_cast<uint8_t>(ch), Port());
  if (answer.ax & fossil::kTimeout) platform::Halt(exitcode::kTransmitTimeout);
}

void SendBlock(std::string_view bytes) {
  if (CallerInfo.LocalMode) return;
  if (!Comm.noOutputWait) WaitForRoom();
  const uint8_t* next = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    const uint16_t count = static_cast<uint16_t>(left < kLargestBlock ? left : kLargestBlock);
    uint16_t taken = platform::CallFossilBlock(next, count, Port());
    if (taken > count) taken = count;
    next += taken;
    left -= taken;
    if (taken == 0 && left > 0) {
      // No room: the next byte waits for it by the single character's
      // rules, which also report the driver's transmit time-out.
      SendChar(static_cast<char>(*next));
      ++next;
      --left;
    }
  }
}

bool CharWaiting() { return !CallerInfo.LocalMode && (LineStatus() & fossil::kDataReady); }

char ReceiveChar() {
  if (CallerInfo.LocalMode) return 0;
  return static_cast<char>(CallFossil(fossil::kReceive, 0, Port()).al());
}

bool CarrierOn() { return CallerInfo.LocalMode || (LineStatus() & fossil::kCarrier); }

bool SendReady() { return CallerInfo.LocalMode || (LineStatus() & fossil::kRoomToSend); }

void SetFlowControl() {
  // In local mode there is no caller's line to steer, and port 0 may be
  // another node's.
  if (CallerInfo.LocalMode) return;
  CallFossil(fossil::kFlowControl, kCtsRtsOnly, Port());
}

void ResetComm() {
  Comm = CommState{};
  for (uint8_t port = 0; port < 4; ++port) platform::SetDropFileLine(port, "");
}
