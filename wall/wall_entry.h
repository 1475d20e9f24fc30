// SPDX-License-Identifier: Apache-2.0
// One record of the wall file "scrawl.dat": ten text lines, the author and
// the date, 820 bytes stored exactly as they lie in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text/pstring.h"

namespace wall {

constexpr int kEntryLines = 10;

#pragma pack(push, 1)
struct WallEntry {
  platform::PString<75> Lines[kEntryLines];  // offsets 0, 76, ... 684
  platform::PString<50> Author;              // offset 760
  platform::PString<8> Date;                 // offset 811: m/d/yy, no leading zeros
};
#pragma pack(pop)
static_assert(sizeof(WallEntry) == 820, "a wall record is 820 bytes");
static_assert(offsetof(WallEntry, Author) == 760 && offsetof(WallEntry, Date) == 811);

// The author of an erased entry, compared with case and in full.
constexpr std::string_view KillMark = "<KILL>";

inline bool IsErased(const WallEntry& entry) { return entry.Author == KillMark; }

// The author the writing screen stores for an unsigned entry; one that came
// from another BBS carries "@" and that BBS's name after it.
constexpr std::string_view kAnonymousAuthor = "ANONYMOUS";

inline bool IsAnonymous(const WallEntry& entry) {
  const std::string_view author = entry.Author.View();
  return author.substr(0, kAnonymousAuthor.size()) == kAnonymousAuthor &&
         (author.size() == kAnonymousAuthor.size() || author[kAnonymousAuthor.size()] == '@');
}

}  // namespace wall
