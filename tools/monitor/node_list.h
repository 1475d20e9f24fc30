// SPDX-License-Identifier: Apache-2.0
// The nodes of a door home whose door is running, as the sysop lists them:
// each node's number, its caller and the minutes left, from the greeting
// its console socket answers with.
#pragma once
#include <string>

namespace monitor {

// The list (or a line saying there is none) for standard output.
std::string ListRunningNodes(const std::string& home);

// A text from a door as the sysop's terminal may show it: no control
// characters (C0, DEL, C1), each one a '?'.
std::string Printable(const std::string& text);

}  // namespace monitor
