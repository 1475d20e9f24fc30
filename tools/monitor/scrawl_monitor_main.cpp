// SPDX-License-Identifier: Apache-2.0
// scrawl-monitor: the sysop's window on a door that runs without a
// terminal of its own.
#include <cstdio>
#include <string>

#include "platform/files/files.h"
#include "platform/files/trusted_path.h"
#include "tools/monitor/console_address.h"
#include "tools/monitor/monitor_args.h"
#include "tools/monitor/monitor_exit.h"
#include "tools/monitor/monitor_session.h"
#include "tools/monitor/node_list.h"
#include "tools/options/tool_options.h"

namespace monitor {
namespace {

// A door busy in a long screen answers at its next wait.
constexpr int kGreetingWaitMs = 5000;

}  // namespace
}  // namespace monitor

int main(int argc, char** argv) {
  const monitor::MonitorArgs args = monitor::ParseMonitorArgs(argc, argv);
  if (args.help) {
    std::fputs(monitor::MonitorUsage().c_str(), stdout);
    return monitor::kExitOk;
  }
  if (args.version) {
    std::fputs(tooloptions::VersionText(monitor::kProgram).c_str(), stdout);
    return monitor::kExitOk;
  }
  // The nodes are reached from the home by the trust rule; a socket named
  // by its path from the home of the directory it is in.
  platform::SetHome(args.node == 0 && !args.socket.empty() ? platform::HomeFor(platform::DirectoryOf(args.socket))
                                                           : args.home);
  if (args.node == 0 && args.socket.empty()) {
    std::fputs(monitor::ListRunningNodes(platform::HomePath()).c_str(), stdout);
    return monitor::kExitOk;
  }

  const std::string path = args.node ? monitor::NodeSocket(platform::HomePath(), args.node) : args.socket;
  const std::string what = args.node ? "node " + std::to_string(args.node) : path;
  monitor::Connection connection;
  switch (monitor::ConnectConsole(path, monitor::kGreetingWaitMs, connection)) {
    case monitor::Reach::kGreeted:
      break;
    case monitor::Reach::kNoDoor:
      return monitor::Report(monitor::kExitNoDoor, "no door is running on " + what + " (" + path + ")");
    case monitor::Reach::kDenied:
      return monitor::Report(monitor::kExitDenied, path + " is not open to you (see SCRAWL_MONITOR_GROUP)");
    case monitor::Reach::kImpostor:
      return monitor::Report(monitor::kExitDenied, path + " is served by user " + std::to_string(connection.serverUid) +
                                                       ", not by the door's: not attached (someone who may write "
                                                       "in the node directory may have put it there)");
    case monitor::Reach::kUntrusted:
      return monitor::Report(monitor::kExitDenied, connection.refusal + ": not attached");
    case monitor::Reach::kSilent:
      return monitor::Report(monitor::kExitBusy, "the door on " + what + " did not answer; try again");
    case monitor::Reach::kFailed:
      return monitor::Report(monitor::kExitNoDoor, "cannot reach " + path);
  }
  if (connection.hello.version != platform::link::kVersion) {
    return monitor::Report(monitor::kExitNoDoor, "the door on " + what + " speaks another version of the console link");
  }
  return monitor::Watch(connection.fd, what);
}
