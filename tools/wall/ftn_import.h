// SPDX-License-Identifier: Apache-2.0
// scrawl-wall ftn import: the area's messages from the inbound directory's
// packets and stored *.MSG messages, appended as wall entries under the
// door's lock.
#pragma once
#include <string>

#include "tools/wall/ftn_settings.h"

namespace walltool {

// Skipped: other areas, MSGIDs seen before, this system's own messages
// coming back, and a message whose entry is on the wall already (which is
// what a kill between the append and the state's save leaves). A packet
// is removed only once its entries are on the disk and the state records
// them; a damaged, cut-short or foreign one (wrong type, bad password) is
// moved to bad/ in the inbound with a line saying why, and the rest go on.
// Stored messages stay where the tosser keeps them. Returns kExitUnsound
// when a packet went to bad/.
int FtnImport(const std::string& wallPath, const FtnSettings& settings, std::string& out);

}  // namespace walltool
