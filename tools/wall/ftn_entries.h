// SPDX-License-Identifier: Apache-2.0
// A wall entry as an echomail message and back: the entry's serial that
// its MSGID and the export's "id" carry, the message export writes for it,
// and the entry import makes of a message that arrived.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wall/wall_entry.h"
#include "ftn/ftn_config.h"
#include "ftn/ftn_echomail.h"
#include "ftn/ftn_packet.h"

namespace walltool {

// The same for an entry on every run and after any trim. Byte-identical
// records are one entry to it, as they are to the door's erasing.
uint32_t EntrySerial(const WallEntry& entry);

// The packed message of an entry written on this system.
ftn::PackedMessage EntryMessage(const WallEntry& entry, const ftn::Config& config, int utcOffsetMinutes);

// The entry of a message that arrived: author "NAME@BBS" (the BBS from its
// origin line, cut to the author field), date from the message (today when
// it has none that reads), the text without control codes, word-wrapped
// into the wall's lines. A UTF-8 message by its CHRS is turned into code
// page 437; any other is kept as it is.
WallEntry MessageEntry(std::string_view from, std::string_view dateTime, const ftn::EchoIn& text);

// The minutes this machine's time is ahead of UTC now.
int LocalUtcOffsetMinutes();

}  // namespace walltool
