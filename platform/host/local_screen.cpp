// SPDX-License-Identifier: Apache-2.0
#include "platform/host/local_screen.h"

#include "platform/end/halt.h"
#include "platform/host/console_socket.h"
#include "platform/host/host_terminal.h"
#include "platform/speaker.h"

namespace platform {
namespace {

// Each side does nothing where it was not started.
void Restore() {
  HostTerminalPaint();
  HostTerminalRestore();
  ConsoleSocketEnd();
}

void RestoreFromSignal() {
  HostTerminalRestoreFromSignal();
  ConsoleSocketEndFromSignal();
}

void Bell() {
  HostTerminalBell();
  ConsoleSocketBell();
}

}  // namespace

void RegisterLocalScreenEnd() {
  RegisterTerminalEnd(TerminalEnd{Restore, RestoreFromSignal});
  SetBell(Bell);
}

}  // namespace platform
