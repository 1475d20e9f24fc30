// SPDX-License-Identifier: Apache-2.0
// What scrawl-monitor was asked: a node of a door home or a socket's path
// to attach to, or (neither given) the list of running nodes.
#pragma once
#include <string>

namespace monitor {

struct MonitorArgs {
  bool help = false;
  bool version = false;
  std::string home;    // --home, else $SCRAWL_HOME, else the current directory
  int node = 0;        // 1-999; 0 when none was named
  std::string socket;  // a socket's path, instead of a node
};

// Arguments it will not take end the program with the tools' usage error.
MonitorArgs ParseMonitorArgs(int argc, char** argv);

// What --help prints, the keys from their tables.
std::string MonitorUsage();

}  // namespace monitor
