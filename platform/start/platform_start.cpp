// SPDX-License-Identifier: Apache-2.0
#include "platform/start/platform_start.h"

#include <cstdlib>

#include "platform/end/halt.h"
#include "platform/host/console_socket.h"
#include "platform/host/host_terminal.h"
#include "platform/end/signals.h"

namespace platform {
namespace {
bool offerSocket = false;
}  // namespace

void OfferConsoleSocket() { offerSocket = true; }

bool ConsoleWithoutTerminal() { return offerSocket && !HostTerminalActive(); }

void NoticeToMonitors(std::string_view text) { ConsoleSocketNotice(text); }

bool LocalKeyboardUnattended() { return ConsoleWithoutTerminal() && !ConsoleSocketWatched(); }

void StartPlatform(bool takeTerminal) {
  static bool started = false;
  if (started) return;
  started = true;
  InstallSignalHandlers();
  // A return from main or an exit() ends without Halt: the caller's last
  // output, the terminal and the line must come back all the same.
  std::atexit(FinishPlatform);
  HostTerminalStart(takeTerminal, offerSocket ? TerminalLock::kRequired : TerminalLock::kWanted);
  // Whatever its console, so that a monitor can always be attached: a
  // terminal nobody watches (a BBS's pseudo-terminal) may be taken for it.
  if (offerSocket) ConsoleSocketStart();
}

}  // namespace platform
