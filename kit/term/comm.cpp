// SPDX-License-Identifier: Apache-2.0
#include "kit/term/comm.h"

#include "kit/base/caller.h"
#include "kit/base/exit_codes.h"
#include "platform/clock/clock.h"
#include "platform/end/halt.h"
#include "platform/serial/driver.h"

namespace kit {

namespace {

struct CommState {
  CommSettings settings;
  bool present = false;  // the driver answered for the caller's port
  // The port on which the driver said a byte waits, until it is received
  // (-1: none known), so that a key costs one status call.
  int byteWaitsOn = -1;
  bool lineGone = false;
};
CommState comm;

// How long output may find no room while the carrier holds before the
// line counts as stuck: a transmit time-out, as the driver's own would be.
constexpr int kRoomWaitSeconds = 60;

int Port() { return CallerInfo.ComPort; }

platform::SerialDriver& Driver() { return platform::Fossil(); }

// Neither sent to nor read from: a local session, or a caller gone.
bool Offline() { return CallerInfo.LocalMode || comm.lineGone; }

// Blocks in the platform wait until the driver has room, so that a dead
// line ends the door instead of holding it for ever. The status that
// answers for room also tells of the carrier.
void WaitForRoom() {
  int lastSecond = -1;  // the clock is read only once there is a wait
  int secondsWaited = 0;
  for (;;) {
    const platform::LineStatus status = Driver().Status(Port());
    if (!status.carrier) EndWithLineGone();
    if (status.roomToSend) return;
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

void EndWithLineGone() {
  comm.lineGone = true;
  platform::Halt(exitcode::kCarrierLost);
}

bool LineGone() { return comm.lineGone; }

void InitFossil(uint8_t port) {
  comm.present = CallerInfo.LocalMode || Driver().Initialise(port);
}

bool FossilPresent() {
  InitFossil(CallerInfo.ComPort);
  // Start-up asks for flow control before the caller's port is known; the
  // request is made here again, now on the right port.
  if (comm.present && !CallerInfo.LocalMode && !comm.settings.noOutputWait) SetFlowControl();
  return comm.present;
}

bool LineHandedOver() { return platform::PortHandedOver(Port()); }

void SendChar(char ch) {
  if (Offline()) return;
  if (!comm.settings.noOutputWait) WaitForRoom();
  if (!Driver().Send(Port(), static_cast<uint8_t>(ch))) platform::Halt(exitcode::kTransmitTimeout);
}

void SendBlock(std::string_view bytes) {
  if (Offline()) return;
  if (!comm.settings.noOutputWait && !CarrierOn()) EndWithLineGone();
  const uint8_t* next = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    size_t taken = Driver().SendBlock(Port(), next, left);
    if (taken > left) taken = left;
    next += taken;
    left -= taken;
    if (taken == 0) {
      // No room: the next byte waits for it by the single character's
      // rules, which also report the driver's transmit time-out.
      SendChar(static_cast<char>(*next));
      ++next;
      --left;
    }
  }
}

bool CharWaiting() {
  if (Offline()) return false;
  if (comm.byteWaitsOn != Port() && Driver().Status(Port()).dataReady) comm.byteWaitsOn = Port();
  return comm.byteWaitsOn == Port();
}

char ReceiveChar() {
  if (Offline()) return 0;
  comm.byteWaitsOn = -1;
  const int byte = Driver().Receive(Port());
  return byte < 0 ? 0 : static_cast<char>(byte);
}

bool CarrierOn() { return CallerInfo.LocalMode || Driver().Carrier(Port()); }

void SetFlowControl() {
  // In local mode there is no caller's line to steer, and port 0 may be
  // another node's.
  if (Offline()) return;
  Driver().FlowControl(Port(), true);
}

bool OutputInBlocks() { return comm.settings.blockOutput; }

void ResetComm(const CommSettings& settings) {
  comm = CommState{};
  comm.settings = settings;
  for (int port = 0; port < 4; ++port) platform::SetDropFileLine(port, "");
}

}  // namespace kit
