// SPDX-License-Identifier: Apache-2.0
// One sysop's terminal attached to a door's console socket: the door's
// screen painted on it by difference, its keys sent to the door, until
// Ctrl-] detaches or the door ends.
#pragma once
#include <string>

namespace monitor {

// Takes the terminal and watches the connection (whose greeting was read)
// until the end; `what` names the door for the closing line ("node 3").
// Returns the exit code.
int Watch(int fd, const std::string& what);

}  // namespace monitor
