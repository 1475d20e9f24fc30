#include "platform/host_terminal.h"

// Placeholder until the real terminal lands: no terminal is ever taken.
namespace platform {

void HostTerminalStart(bool) {}
bool HostTerminalActive() { return false; }
void HostTerminalPaint() {}
void HostTerminalRestore() {}
void HostTerminalRestoreFromSignal() {}
int HostTerminalInputFd() { return -1; }
void HostTerminalOnReadable() {}
unsigned HostTerminalKeyTimeoutMs() { return 0; }
void HostTerminalKeyTimeout() {}
void HostTerminalBell() {}

}  // namespace platform
