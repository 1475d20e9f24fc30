// SPDX-License-Identifier: Apache-2.0
#include "tools/monitor/monitor_args.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "tools/monitor/monitor_exit.h"
#include "tools/monitor/monitor_keys.h"
#include "tools/options/tool_options.h"

namespace monitor {

std::string MonitorUsage() {
  return "Usage: scrawl-monitor [--home DIR] [NODE | PATH]\n"
         "\n"
         "Attaches this terminal to the local screen of the door running on NODE\n"
         "(its socket HOME/nodes/nodeNODE/console.sock) or on the socket PATH:\n"
         "the screen and its status line as the door draws them, the keys below\n"
         "as the sysop's, other keys typed as the sysop's own. Without NODE or\n"
         "PATH it lists the nodes whose door is running, with the caller and the\n"
         "time left.\n"
         "\n"
         "Keys while attached:\n" +
         KeysUsage() +
         "\n"
         "  --home DIR  the door home of scrawl-node (default: $SCRAWL_HOME,\n"
         "              else the current directory)\n"
         "  --help      this text\n"
         "  --version   the version of Scrawlbox\n"
         "\n"
         "Exit codes: 0 detached, the door ended, or the list printed; 1 not on a\n"
         "terminal of 80 x 25 or more; 64 a bad argument; 69 no door offers its\n"
         "screen there; 75 the door did not answer or takes no more monitors;\n"
         "77 the socket is not open to you.\n";
}

namespace {

// 1-999 as the wrapper takes it; 0 for anything else.
int NodeNumber(std::string_view text) {
  if (text.empty() || text.size() > 3 || text[0] == '0') return 0;
  int n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return 0;
    n = n * 10 + (ch - '0');
  }
  return n;
}

bool AllDigits(std::string_view text) {
  for (char ch : text)
    if (ch < '0' || ch > '9') return false;
  return !text.empty();
}

}  // namespace

MonitorArgs ParseMonitorArgs(int argc, char** argv) {
  MonitorArgs args;
  if (tooloptions::Asks(argc, argv, "help", 'h')) {
    args.help = true;
    return args;
  }
  if (tooloptions::Asks(argc, argv, "version")) {
    args.version = true;
    return args;
  }
  const char* home = std::getenv("SCRAWL_HOME");
  args.home = home != nullptr && *home != '\0' ? home : ".";
  constexpr tooloptions::Option kOptions[] = {{"home", true, 'H'}};
  std::vector<std::string> words =
      tooloptions::ParseOptions(argc, argv, kOptions, kProgram, [&](int, const std::string& value) {
        if (value.empty()) tooloptions::UsageFailed(kProgram, "--home needs a directory");
        args.home = value;
      });
  if (words.size() > 1) tooloptions::UsageFailed(kProgram, "one NODE or PATH at the most");
  if (words.empty()) return args;
  const std::string& named = words.front();
  if (AllDigits(named)) {
    args.node = NodeNumber(named);
    if (args.node == 0) tooloptions::UsageFailed(kProgram, "a node is a number from 1 to 999, not " + tooloptions::Quoted(named));
  } else {
    args.socket = named;
  }
  return args;
}

}  // namespace monitor
