#include "platform/platform_start.h"

#include <cstdlib>

#include "platform/host_terminal.h"
#include "platform/serial.h"
#include "platform/signals.h"

namespace platform {
namespace {

// Bounded as at Halt, so that a dead line cannot keep the program alive.
constexpr unsigned kDrainAtExitMs = 2000;

// A return from main or an exit() ends without Halt: the caller's last
// output, the terminal and the line must come back all the same.
void RestoreAtExit() {
  Fossil().Drain(kDrainAtExitMs);
  HostTerminalPaint();
  HostTerminalRestore();
  Fossil().Restore();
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
