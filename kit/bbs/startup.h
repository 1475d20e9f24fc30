// SPDX-License-Identifier: Apache-2.0
// The kit's start-up, run first by the door program: the platform, the
// environment's settings, every kit variable's start value. It sits above
// the rest of the BBS side, which never includes it.
#pragma once
#include <string>

namespace kit {

// What the environment asks of the kit, read once at the start: nothing
// looks at it again.
struct KitEnvironment {
  bool noOutputWait = false;   // OUTBUFF=ON: SendChar does not wait for room
  std::string virur;           // VIRUR: a directory that can be entered, else exit 6
  bool debug = false;          // QV_DEBUG=ON: the debug log
  std::string node;            // QV_NODE: the node's number, from a wrapper that knows it
  bool callerOnLine = false;   // QV_REMOTE=ON: a drop file's local mode is a caller on COM1
  bool eightBit = false;       // QV_8BIT=ON: the line inputs take 128-254 too
  bool consoleSocket = false;  // QV_CONSOLE=socket: the local screen on the console socket only
  std::string errorLog;        // QV_ERRORLOG: the error log's name
  std::string errorCopy;       // QV_ERRORCOPY: where error lines are copied
};
// An "ON" setting is on in any letter case, anything else off.
KitEnvironment ReadKitEnvironment();

// Platform, environment, start values, banner; in that order.
void KitStartup();
// Every kit variable to its start value, as the environment asks (also
// what tests begin from, with no setting).
void SetKitStartValues(const KitEnvironment& environment = {});

}  // namespace kit
