#include "platform/platform_start.h"

#include <cstdlib>

#include "platform/host_terminal.h"
#include "platform/signals.h"

namespace platform {
namespace {

// A return from main or an exit() ends without Halt: the terminal must
// come back all the same.
void RestoreAtExit() {
  HostTerminalPaint();
  HostTerminalRestore();
}

}  // namespace

void StartPlatform(bool takeTerminal) {
  static bool started = false;
  if (started) return;
  started = true;
  InstallSignalHandlers();
  std::atexit(RestoreAtExit);
  HostTerminalStart(takeTerminal);
}

}  // namespace platform
