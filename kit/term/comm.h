// SPDX-License-Identifier: Apache-2.0
// The caller's line through the FOSSIL serial driver. In local mode the
// driver is never called.
#pragma once
#include <cstdint>
#include <string_view>

namespace kit {

struct CommState {
  bool noOutputWait = false;  // SendChar does not wait for room (OUTBUFF=ON)
  // Output goes to the driver in blocks where it comes in runs; off, every
  // character is a SendChar of its own.
  bool blockOutput = true;
  bool present = false;  // the driver answered for the caller's port
  // The port on which the driver said a byte waits, until it is received
  // (-1: none known), so that a key costs one status call.
  int byteWaitsOn = -1;
};
extern CommState Comm;

bool FossilPresent();
void InitFossil(uint8_t port);
void SendChar(char ch);
// Sends the bytes as SendChar would one by one, with one look at the
// carrier for the whole run and a wait for room only once the driver's
// buffer is full; nothing in local mode.
void SendBlock(std::string_view bytes);
bool CharWaiting();
char ReceiveChar();
// The carrier as the driver keeps it current: no driver call.
bool CarrierOn();
void SetFlowControl();

// The start values of the driver's state.
void ResetComm();

}  // namespace kit
