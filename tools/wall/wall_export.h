// SPDX-License-Identifier: Apache-2.0
// The newest live entries for other programs: plain text, JSON for a web
// page, or an ANSI screen for a BBS's logon sequence, drawn as the reading
// screen draws them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ftn/ftn_state.h"
#include "tools/wall/wall_output.h"
#include "tools/wall/wall_target.h"

namespace walltool {

// A screen of the ANSI export, the lines a BBS shows before it pauses.
constexpr int kScreenLines = 24;

// The newest `last` live entries, oldest first; all of them when `last` is
// 0. Found from the end of the wall.
Chosen NewestLive(WallRecords& wall, uint32_t last);

// Each entry as the reading screen shows it without ANSI, one empty line
// between two.
void ExportText(WallRecords& wall, const Chosen& chosen, Charset charset, std::string& out);
// An array of {number, id, date, stored_date, author, anonymous, lines}
// and, for an entry that came over the FTN, its origin; texts in UTF-8.
// The id is the entry's MSGID serial, which stays with it; the date is ISO
// 8601, stored_date the text the entry holds.
void ExportJson(WallRecords& wall, const Chosen& chosen, const ftn::State& state, std::string& out);
// The entries from a cleared screen, newest last, in screens of at most
// kScreenLines lines: one that does not fit on a screen starts the next,
// so that a BBS that pauses every screenful never splits an entry.
// In code page 437 for a BBS, or in UTF-8 for a terminal of today.
void ExportAnsi(WallRecords& wall, const Chosen& chosen, Charset charset, std::string& out);
// One line an entry, "author: first line" in the reading screen's colours,
// cut to kCompactWidth columns: the newest that fit in `rows` lines, newest
// last, for a logon screen to show where it stands.
constexpr size_t kCompactWidth = 79;
// The compact lines a logon screen takes by default: a 24-line caller's
// screen less the row of the BBS's pause prompt below them.
constexpr int kCompactRows = kScreenLines - 1;
void ExportCompactAnsi(WallRecords& wall, const Chosen& chosen, int rows, Charset charset, std::string& out);

}  // namespace walltool
