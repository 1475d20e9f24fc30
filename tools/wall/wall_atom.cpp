// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_atom.h"

#include <cstdio>

#include "ftn/ftn_date.h"
#include "ftn/ftn_echomail.h"
#include "tools/wall/ftn_entries.h"
#include "tools/wall/wall_output.h"
#include "wall/entry_date.h"

namespace walltool {
namespace {

// A day the wall cannot read is given as the start of the DOS epoch, the
// earliest a door could have stamped: every Atom entry needs a date.
constexpr char kUnknownDay[] = "1980-01-01";

// A stored text made visible, in UTF-8 and escaped.
void AppendStored(std::string& out, std::string_view stored) {
  std::string utf8;
  AppendVisible(utf8, stored, Charset::kUtf8);
  AppendEscaped(out, utf8);
}

std::string DayOf(const wall::WallEntry& entry) {
  platform::DosTime day;
  return (wall::ParseEntryDate(entry.Date.View(), day) ? ftn::IsoDateText({day.year, day.month, day.day})
                                                       : std::string(kUnknownDay)) +
         "T00:00:00Z";
}

// The same name for the same wall on every run: FNV-1a of its real path.
std::string FeedId(const std::string& wallPath) {
  uint32_t hash = 2166136261u;
  for (char c : wallPath) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  char text[9];
  std::snprintf(text, sizeof text, "%08x", hash);
  return std::string("urn:scrawlbox:wall:") + text;
}

void AppendFeedEntry(std::string& out, const wall::WallEntry& entry) {
  std::string_view first;
  for (const auto& line : entry.Lines)
    if (!line.Empty()) {
      first = WithoutTrailingBlanks(line.View());
      break;
    }
  const std::string day = DayOf(entry);
  out += "<entry>\n<id>urn:scrawlbox:entry:" + ftn::SerialText(EntrySerial(entry)) + "</id>\n<title>";
  AppendStored(out, first);
  out += "</title>\n<published>" + day + "</published>\n<updated>" + day + "</updated>\n<author><name>";
  AppendStored(out, entry.Author.View());
  out += "</name></author>\n<content type=\"text\">";
  bool firstLine = true;
  for (const auto& line : entry.Lines) {
    if (line.Empty()) continue;
    if (!firstLine) out += '\n';
    AppendStored(out, WithoutTrailingBlanks(line.View()));
    firstLine = false;
  }
  out += "</content>\n</entry>\n";
}

}  // namespace

void ExportAtom(WallRecords& wall, const Chosen& chosen, const std::string& title, const std::string& wallPath,
                std::string& out) {
  // Newest first, as feed readers expect: the chosen entries from the end.
  uint32_t newest = wall.Count();
  while (newest > chosen.from && !chosen.erased && wall::IsErased(wall.At(newest - 1))) --newest;
  const std::string updated = newest > chosen.from ? DayOf(wall.At(newest - 1)) : std::string(kUnknownDay) + "T00:00:00Z";
  out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:lang=\"en\">\n";
  out += "<id>" + FeedId(wallPath) + "</id>\n<title>";
  AppendEscaped(out, title);
  out += "</title>\n<updated>" + updated + "</updated>\n<generator>Scrawlbox</generator>\n";
  for (uint32_t index = newest; index > chosen.from; --index) {
    const wall::WallEntry& entry = wall.At(index - 1);
    if (!chosen.erased && wall::IsErased(entry)) continue;
    AppendFeedEntry(out, entry);
    DrainOutput(out);
  }
  out += "</feed>\n";
}

}  // namespace walltool
