// SPDX-License-Identifier: Apache-2.0
// The keys a sysop has in scrawl-monitor: the door's sysop keys (their
// table is the kit's) and the monitor's own, as its one-line help and its
// --help give them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard/keyboard.h"

namespace monitor {

constexpr uint16_t kDetachKey = 0x1B1D;               // Ctrl-]
constexpr uint16_t kHelpKey = platform::key::kF12;  // which the door has no use for

// "Alt-C chat  Alt-H hang up  ...  Ctrl-] detach": the keys in lines of at
// most `width` columns, broken between two keys, as many as they take.
std::vector<std::string> HelpLines(int width);
// The keys' lines of --help, one a key: its name, then what it does.
std::string KeysUsage();

}  // namespace monitor
