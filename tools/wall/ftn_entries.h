// SPDX-License-Identifier: Apache-2.0
// A wall entry as an echomail message and back: the entry's serial that
// its MSGID and the export's "id" carry, what tells two entries apart, the
// message export writes for it and the notice when it is erased, and the
// entry import makes of a message that arrived.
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
uint32_t EntrySerial(const wall::WallEntry& entry);
// The record's identity, wide enough that two entries never share it.
uint64_t EntryId(const wall::WallEntry& entry);
// A digest of what a reader sees of the entry: author, date and lines.
uint64_t EntryKey(const wall::WallEntry& entry);
// Whether both have the same author, date and lines.
bool SameText(const wall::WallEntry& a, const wall::WallEntry& b);

// The packed message of an entry written on this system, under `serial`.
ftn::PackedMessage EntryMessage(const wall::WallEntry& entry, uint32_t serial, const ftn::Config& config,
                                int utcOffsetMinutes);
// The notice, under its own `serial`, that the entry sent as
// `erasedSerial` was erased here: for readers of the area in words, for
// import in its ERASE line; dated now.
ftn::PackedMessage EraseNotice(const wall::WallEntry& erased, uint32_t erasedSerial, uint32_t serial,
                               const ftn::Config& config, int utcOffsetMinutes);

// The entry of a message that arrived: author "NAME@BBS" (the BBS from its
// origin line, cut to the author field), date from the message (today when
// it has none that reads), the text without control codes, word-wrapped
// into the wall's lines with one blank line (a space) between paragraphs
// where the ten lines leave room, the last line ending in " [...]" when the
// text went on. A UTF-8 message by its CHRS is turned into code page 437;
// any other is kept as it is. No line at all when the text is empty.
wall::WallEntry MessageEntry(std::string_view from, std::string_view dateTime, const ftn::EchoIn& text);

// The minutes this machine's time is ahead of UTC now.
int LocalUtcOffsetMinutes();

}  // namespace walltool
