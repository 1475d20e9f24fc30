// SPDX-License-Identifier: Apache-2.0
// A wall file as the disk may hold it: any number of records with any
// bytes in them (length bytes past their capacities, a torn last record),
// read directly, searched, shown on the reading screen with erasing, and
// trimmed. Whatever the records hold, a caller without ANSI receives no
// control code but the screen's own line ends, form feeds, erasures and
// bell. Four bytes and a search text come first:
//   0  MaxEntries for the trimming
//   1  bit 0 ANSI caller, bit 1 every caller may erase, bit 2 search,
//      bits 3-4 search mode, bit 5 no wall file at all
//   2  the key after each shown entry, two bits for entry n from bit
//      2 * (n mod 4): ENTER, E, e (both erase), Q
//   3  length of the search text that follows (mod 51)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "config/record/wall_config.h"
#include "door/read_wall.h"
#include "door/wall_busy.h"
#include "door/wall_search.h"
#include "fuzz_world.h"
#include "kit/base/exit_codes.h"
#include "platform/files/files.h"
#include "platform/keyboard/keyboard.h"
#include "platform/text/shown_text.h"
#include "wall/trim_wall.h"
#include "wall/wall_entry.h"
#include "wall/wall_file.h"
#include "wall/wall_paths.h"
#include "wall/wall_reader.h"

namespace {

constexpr size_t kHeader = 4;
constexpr size_t kRecord = sizeof(wall::WallEntry);
constexpr char kEntryKeys[] = {'\r', 'E', 'e', 'Q'};

// A small background screen for ANSI callers, in the shape of the real one.
constexpr std::string_view kBackground =
    "\x1b[2J\x1b[H\x1b[0;30;41m  \xb3      \xb3      \xb3\r\n"
    "\x1b[0;30;41m  \xb3      \xb3      \xb3\r\n";

wall::SearchMode ModeOf(uint8_t bits) {
  switch (bits & 3) {
    case 0: return wall::SearchMode::kDate;
    case 1: return wall::SearchMode::kAuthor;
    default: return wall::SearchMode::kText;
  }
}

char ModeKey(wall::SearchMode mode) {
  switch (mode) {
    case wall::SearchMode::kDate: return 'D';
    case wall::SearchMode::kAuthor: return 'A';
    case wall::SearchMode::kText: break;
  }
  return 'T';
}

// What the search must find whatever the bytes: an entry's own date, its
// own author in any case, and the start of any of its lines in capitals
// (the screen raises what the caller types for a text search); the fuzzed
// text where a line holds it.
void CheckSearch(const wall::WallEntry& entry, wall::SearchMode mode, std::string_view text) {
  FUZZ_CHECK(wall::EntryFits(entry, wall::SearchMode::kDate, entry.Date.View()));
  FUZZ_CHECK(wall::EntryFits(entry, wall::SearchMode::kAuthor, entry.Author.View()));
  FUZZ_CHECK(wall::EntryFits(entry, wall::SearchMode::kAuthor, platform::UpperCased(entry.Author.View())));
  for (const auto& line : entry.Lines) {
    if (line.Empty()) continue;
    std::string upper = platform::UpperCased(line.View());
    FUZZ_CHECK(wall::EntryFits(entry, wall::SearchMode::kText, upper));
    FUZZ_CHECK(wall::EntryFits(entry, wall::SearchMode::kText, upper.substr(0, 1)));
  }
  FUZZ_CHECK(!wall::EntryFits(entry, wall::SearchMode::kText, ""));
  // The fuzzed text is found exactly where one of the lines, raised, holds it.
  if (mode == wall::SearchMode::kText) {
    bool held = false;
    for (const auto& line : entry.Lines)
      held |= !text.empty() && platform::UpperCased(line.View()).find(text) != std::string::npos;
    FUZZ_CHECK(wall::EntryFits(entry, mode, text) == held);
  }
}

// The whole records of a wall file, torn tail left out.
std::vector<std::string> Records(const std::string& file) {
  std::vector<std::string> records;
  for (size_t at = 0; at + kRecord <= file.size(); at += kRecord) records.push_back(file.substr(at, kRecord));
  return records;
}

// The control codes of the reading screen itself for a caller without
// ANSI: none from the wall's texts or the typed search text gets through.
bool OnlyScreenControls(std::string_view sent) {
  for (char c : sent) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u < 32 || u == 127) && c != '\r' && c != '\n' && c != '\f' && c != '\b' && c != '\a') return false;
  }
  return true;
}

bool Erased(const std::string& record) {
  wall::WallEntry entry;
  std::memcpy(&entry, record.data(), kRecord);
  return wall::IsErased(entry);
}

// The wall TrimWall must leave: the newest `keep` live records, in order.
std::string Trimmed(const std::string& file, unsigned keep) {
  std::vector<std::string> live;
  for (const std::string& record : Records(file))
    if (!Erased(record)) live.push_back(record);
  size_t skip = live.size() > keep ? live.size() - keep : 0;
  std::string wall;
  for (size_t i = skip; i < live.size(); ++i) wall += live[i];
  return wall;
}

// What the reading screen may have changed: nothing but the authors of
// entries it erased, each in its own place.
void CheckOnlyErased(const std::string& file, const std::string& after) {
  FUZZ_CHECK(after.size() == file.size());
  std::vector<std::string> was = Records(file);
  std::vector<std::string> is = Records(after);
  for (size_t i = 0; i < was.size(); ++i) {
    if (is[i] == was[i]) continue;
    wall::WallEntry marked;
    std::memcpy(&marked, was[i].data(), kRecord);
    marked.Author = wall::KillMark;
    FUZZ_CHECK(std::memcmp(&marked, is[i].data(), kRecord) == 0);
  }
  FUZZ_CHECK(after.substr(was.size() * kRecord) == file.substr(was.size() * kRecord));
}

void ReadDirectly(const std::string& file, wall::SearchMode mode, std::string_view text) {
  static wall::WallReader wall;
  wall.Open();
  size_t count = 0;
  while (const wall::WallEntry* entry = wall.Next()) {
    FUZZ_CHECK(std::memcmp(entry, file.data() + count * kRecord, kRecord) == 0);
    ++count;
    CheckSearch(*entry, mode, text);
  }
  wall.Close();
  FUZZ_CHECK(count == file.size() / kRecord);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const uint8_t maxEntries = data[0];
  const uint8_t flags = data[1];
  const uint8_t keyPattern = data[2];
  const size_t textLength = data[3] % 51;
  if (size < kHeader + textLength) return 0;
  const bool ansi = (flags & 1) != 0;
  const bool searching = (flags & 4) != 0;
  const wall::SearchMode mode = ModeOf(static_cast<uint8_t>(flags >> 3));
  const bool noWall = (flags & 0x20) != 0;
  const std::string_view text = Bytes(data + kHeader, textLength);
  const std::string file(Bytes(data + kHeader + textLength, size - kHeader - textLength));

  FuzzWorld world;
  std::memset(&config::WallConfig, 0, sizeof config::WallConfig);
  config::WallConfig.SysopLevel = (flags & 2) != 0 ? 0 : INT16_MAX;
  config::WallConfig.MaxEntries = maxEntries;
  WriteScratchFile("SCBKG.ANS", kBackground);
  RemoveScratchFile("scrawl.tmp");
  if (noWall)
    RemoveScratchFile(wall::kWallName);
  else
    WriteScratchFile(wall::kWallName, file);

  if (!noWall) FUZZ_CHECK(RunToEnd([&] { ReadDirectly(file, mode, text); }) == kReturned);

  world.RemoteCaller(ansi);
  if (searching) {
    world.keys.Type("S");
    world.keys.Push(platform::KeyCodeOf(static_cast<uint8_t>(ModeKey(mode))));
    for (char c : text) world.keys.Push(platform::KeyCodeOf(static_cast<uint8_t>(c)));
    world.keys.Push(platform::key::kEnter);
  } else {
    world.keys.Type("A");
  }
  for (size_t n = 0; n < file.size() / kRecord; ++n)
    world.keys.Push(platform::KeyCodeOf(static_cast<uint8_t>(kEntryKeys[(keyPattern >> (2 * (n % 4))) & 3])));
  world.keys.Push(platform::key::kEnter);
  const int end = RunToEnd(door::ReadWall);
  // Typed text may swallow the keys meant for the entries; then the caller
  // is idle in the end. Nothing else ends the screen early.
  FUZZ_CHECK(end == kReturned || end == kit::exitcode::kIdle);
  if (!ansi) FUZZ_CHECK(OnlyScreenControls(world.line.sent));

  const std::string before = ReadScratchFile(wall::kWallName);
  if (!noWall) CheckOnlyErased(file, before);
  FUZZ_CHECK(RunToEnd([] { wall::TrimWall(config::WallConfig.MaxEntries, door::kCallerLockWatch); }) == kReturned);
  if (noWall) {
    FUZZ_CHECK(!platform::EntryExists(wall::kWallName));
    return 0;
  }
  FUZZ_CHECK(ReadScratchFile(wall::kWallName) == Trimmed(before, maxEntries));
  return 0;
}
