// SPDX-License-Identifier: Apache-2.0
// The caller's line through the FOSSIL serial driver. In local mode the
// driver is never called.
#pragma once
#include <cstdint>
#include <string_view>

struct CommState {
  bool noOutputWait = false;  // SendChar does not wait for room (OUTBUFF=ON)
  // Output goes to the driver in blocks (service 19h) where it comes in
  // runs; off, every character is a SendChar of its own.
  bool blockOutput = true;
  uint8_t initService = 0;  // the driver's init service that answered the probe
  bool present = false;     // the driver answered for the caller's port
};
extern CommState Comm;

bool FossilPresent();
void InitFossil(uint8_t port);
void SendChar(char ch);
// Sends the bytes as SendChar would one by one, with one wait for room (and
// look at the carrier) for the whole run; nothing in local mode.
void SendBlock(std::string_view bytes);
bool CharWaiting();
char ReceiveChar();
bool CarrierOn();
bool SendReady();
void SetFlowControl();

// The start values of the driver's state.
void ResetComm();
