// SPDX-License-Identifier: Apache-2.0
// The caller's line through the FOSSIL serial driver. In local mode the
// driver is never called.
#pragma once
#include <cstdint>
#include <string_view>

namespace kit {

// How the driver is used, from the kit's start values on.
struct CommSettings {
  bool noOutputWait = false;  // SendChar does not wait for room (OUTBUFF=ON)
  // Output goes to the driver in blocks where it comes in runs; off, every
  // character is a SendChar of its own.
  bool blockOutput = true;
};

bool FossilPresent();
// Whether the caller's port is a line the BBS handed over (an inherited
// descriptor, standard input and output) rather than one the driver opens.
bool LineHandedOver();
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
// Whether output goes in blocks (CommSettings.blockOutput).
bool OutputInBlocks();

// The caller is out of reach (the carrier went while output waited, or the
// sysop ended the visit): nothing more goes to the line, and the door ends
// with exit code 1.
[[noreturn]] void EndWithLineGone();
// True once EndWithLineGone was called.
bool LineGone();

// The start values of the driver's state.
void ResetComm(const CommSettings& settings = {});

}  // namespace kit
