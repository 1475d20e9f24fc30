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
// what a kill between the append and the state's save leaves); an erase
// notice erases the entry of its own system's MSGID. A packet is removed
// only once its entries are on the disk and the state records them, and
// kept while messages of it wait for a later run (most_per_origin); a
// damaged, cut-short, oversized or foreign one (wrong type, bad password,
// no regular file) is moved to bad/ in the inbound with a line saying
// why, and the rest go on. Stored messages stay where the tosser keeps
// them; one that is no regular file or too large is skipped with a line.
// Without a state the area is taken as seen, up to its current end,
// unless `fromStart`, which takes it all. Returns kExitUnsound when a
// packet went to bad/.
int FtnImport(const std::string& wallPath, const FtnSettings& settings, bool fromStart, std::string& out);

}  // namespace walltool
