// SPDX-License-Identifier: Apache-2.0
// scrawl-wall ftn export: the live entries written on this system and not
// yet sent, and notices of the sent ones erased since, as echomail packets
// in the outbound directory, each within most_packet_bytes.
#pragma once
#include <string>

#include "tools/wall/ftn_settings.h"

namespace walltool {

// Each packet is written under a temporary name and renamed to an 8-hex
// ".pkt" name, so that a tosser never sees half of it; the state records
// the entries as sent only once all are in place. A kill before that sends
// them again next time under the same MSGIDs, which tossers drop.
int FtnExport(const std::string& wallPath, const FtnSettings& settings, std::string& out);

}  // namespace walltool
