// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_export.h"

#include <algorithm>

#include "ftn/ftn_date.h"
#include "ftn/ftn_echomail.h"
#include "platform/text/shown_text.h"
#include "tools/wall/ftn_entries.h"
#include "wall/entry_date.h"

namespace walltool {
namespace {

void AppendJsonString(std::string& out, std::string_view stored) {
  std::string text;
  AppendVisible(text, stored, Charset::kUtf8);
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

// Where an imported entry came from: the origin line it came with, or the
// BBS its author names when the state no longer has it.
std::string_view Origin(const wall::WallEntry& entry, const ftn::State& state) {
  if (std::string_view origin = state.ImportedOrigin(EntryKey(entry)); !origin.empty()) return origin;
  std::string_view author = entry.Author.View();
  size_t at = author.rfind('@');
  return at == std::string_view::npos ? std::string_view() : author.substr(at + 1);
}

}  // namespace

Chosen NewestLive(WallRecords& wall, uint32_t last) {
  Chosen chosen;
  if (last == 0) return chosen;
  uint32_t from = wall.Count();
  for (uint32_t live = 0; from > 0 && live < last; --from)
    if (!wall::IsErased(wall.At(from - 1))) ++live;
  chosen.from = from;
  return chosen;
}

void ExportText(WallRecords& wall, const Chosen& chosen, Charset charset, std::string& out) {
  PlainPen pen(out, charset);
  bool first = true;
  chosen.ForEach(wall, [&](uint32_t index, const wall::WallEntry& entry) {
    if (!first) pen.NewLine();
    first = false;
    wall::DrawEntry(pen, entry, index + 1, false);
    DrainOutput(out);
  });
}

void ExportJson(WallRecords& wall, const Chosen& chosen, const ftn::State& state, std::string& out) {
  out += '[';
  bool any = false;
  chosen.ForEach(wall, [&](uint32_t index, const wall::WallEntry& entry) {
    out += any ? ",\n  " : "\n  ";
    any = true;
    // The serial its MSGID carries: moved on where its digest was taken.
    uint32_t id = EntrySerial(entry);
    state.MovedSerial(EntryId(entry), id);
    out += "{\"number\": " + std::to_string(index + 1) + ", \"id\": \"" + ftn::SerialText(id) + "\", \"date\": ";
    platform::DosTime day;
    if (wall::ParseEntryDate(entry.Date.View(), day))
      out += "\"" + ftn::IsoDateText({day.year, day.month, day.day}) + "\"";
    else
      out += "null";
    out += ", \"stored_date\": ";
    AppendJsonString(out, entry.Date.View());
    out += ", \"author\": ";
    AppendJsonString(out, entry.Author.View());
    out += ", \"anonymous\": ";
    out += wall::IsAnonymous(entry) ? "true" : "false";
    if (std::string_view origin = Origin(entry, state); !origin.empty()) {
      out += ", \"origin\": ";
      AppendJsonString(out, origin);
    }
    out += ", \"lines\": [";
    bool first = true;
    for (const auto& line : entry.Lines) {
      if (line.Empty()) continue;
      if (!first) out += ", ";
      AppendJsonString(out, WithoutTrailingBlanks(line.View()));
      first = false;
    }
    out += "]}";
    DrainOutput(out);
  });
  out += any ? "\n]\n" : "]\n";
}

void ExportAnsi(WallRecords& wall, const Chosen& chosen, Charset charset, std::string& out) {
  out += "\x1b[0m\x1b[2J\x1b[1;1H";
  AnsiPen pen(out, charset);
  int used = 0;  // lines of the current screen
  chosen.ForEach(wall, [&](uint32_t index, const wall::WallEntry& entry) {
    int rows = wall::EntryRows(entry);
    if (used > 0 && used + 1 + rows <= kScreenLines) {
      pen.NewLine();
      ++used;
    } else if (used > 0) {
      for (; used < kScreenLines; ++used) pen.NewLine();
      used = 0;
    }
    wall::DrawEntry(pen, entry, index + 1, true);
    used += rows;
    DrainOutput(out);
  });
}

void ExportCompactAnsi(WallRecords& wall, const Chosen& chosen, int rows, Charset charset, std::string& out) {
  out += "\x1b[0m";
  AnsiPen pen(out, charset);
  if (rows <= 0) return;
  // The newest `rows` of the chosen entries.
  Chosen newest = chosen;
  newest.from = std::max(chosen.from, NewestLive(wall, static_cast<uint32_t>(rows)).from);
  newest.ForEach(wall, [&](uint32_t, const wall::WallEntry& entry) {
    std::string author = platform::VisibleText(entry.Author.View()).substr(0, kCompactWidth - 2);
    std::string first;
    for (const auto& line : entry.Lines)
      if (!line.Empty()) {
        first = platform::VisibleText(line.View());
        break;
      }
    pen.Text(wall::kEntryBack, wall::kEntryHeadingFore, author);
    pen.Text(wall::kEntryBack, wall::kEntryFore, ": ");
    pen.Line(wall::kEntryBack, wall::kEntryTextFore, first.substr(0, kCompactWidth - 2 - author.size()));
  });
}

}  // namespace walltool
