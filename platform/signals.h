// Signals as the program's ends: SIGHUP is a hang-up (exit code 1, as a lost
// carrier), SIGTERM and SIGINT end the program with 128 + the signal, each
// through Halt with the terminal restored. Fatal signals restore the
// terminal and then take their default action.
#pragma once

namespace platform {

void InstallSignalHandlers();
// A descriptor that becomes readable when a signal arrived (for the wait).
int SignalWakeFd();
// Ends the program if a signal arrived; cheap enough for every CheckTime.
void CheckSignals();

}  // namespace platform
