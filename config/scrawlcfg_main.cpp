// The sysop's configuration editor: edits "scrawl.cfg" in the current
// directory, full screen on the terminal it is started on.
#include <cstdio>

#include "config/config_editor.h"
#include "platform/halt.h"
#include "platform/host/host_terminal.h"
#include "platform/start/platform_start.h"
#include "config/window/text_window_console.h"

int main() {
  platform::StartPlatform(true);
  if (!platform::HostTerminalActive()) {
    // Without a terminal no key could ever come: say so rather than wait.
    std::fputs("scrawlcfg: start it on the sysop's terminal; it edits scrawl.cfg full screen\n", stderr);
    return 1;
  }
  RunConfigEditor();
  platform::WinWriteLn("Scrawlbox configuration updated.");
  ShowConfigWarnings();
  platform::Halt(0);
}
