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

}  // namespace platform
