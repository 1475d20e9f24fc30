// SPDX-License-Identifier: Apache-2.0
// Signals as the program's ends: SIGHUP is a hang-up (exit code 1, as a lost
// carrier); SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM and SIGXCPU
// end the program with 128 + the signal; each through Halt with the terminal
// and the line restored. Fatal signals restore them and then take their
// default action. SIGPIPE and SIGXFSZ are ignored: failed writes instead.
#pragma once

namespace platform {

void InstallSignalHandlers();
// A descriptor that becomes readable when a signal arrived (for the wait).
int SignalWakeFd();
// Ends the program if a signal arrived; cheap enough for every CheckTime.
void CheckSignals();
// Whether an ending signal has arrived (safe anywhere, changes nothing).
bool EndingSignalPending();
// A function the handler of an ending signal calls, so that a blocking wait
// the program is in ends at once; it must be async-signal-safe.
void SetEndingSignalWake(void (*wake)());

}  // namespace platform
