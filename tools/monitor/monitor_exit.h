// SPDX-License-Identifier: Apache-2.0
// scrawl-monitor's exit codes and its own reports.
#pragma once
#include <string_view>

#include "tools/options/tool_options.h"

namespace monitor {

constexpr int kExitOk = 0;          // detached, the door ended, or the list printed
constexpr int kExitNoTerminal = 1;  // not started on a terminal of 80 x 25 or more
constexpr int kExitUsage = tooloptions::kExitUsage;  // an argument it will not take
constexpr int kExitNoDoor = 69;     // no door offers its screen there
constexpr int kExitBusy = 75;       // the door did not answer, or takes no more monitors
constexpr int kExitDenied = 77;     // the socket is not open to this user, or not the door's

constexpr char kProgram[] = "scrawl-monitor";

// "scrawl-monitor: " and the message on standard error; returns `code`.
int Report(int code, std::string_view message);

}  // namespace monitor
