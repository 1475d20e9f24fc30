// The caller's line through the FOSSIL serial driver. In local mode the
// driver is never called.
#pragma once
#include <cstdint>

extern bool NoOutputWait;  // SendChar does not wait for room (OUTBUFF=ON)

bool FossilPresent();
void InitFossil(uint8_t port);
void SendChar(char ch);
bool CharWaiting();
char ReceiveChar();
bool CarrierOn();
bool SendReady();
void SetFlowControl();

// The start values of the driver's state.
void ResetComm();
