#include "tools/wall/wall_export.h"

#include "ftn/ftn_date.h"
#include "ftn/ftn_echomail.h"
#include "platform/shown_text.h"
#include "tools/wall/ftn_entries.h"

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
std::string_view Origin(const WallEntry& entry, uint32_t id, const ftn::State& state) {
  if (std::string_view origin = state.ImportedOrigin(id); !origin.empty()) return origin;
  std::string_view author = entry.Author.View();
  size_t at = author.rfind('@');
  return at == std::string_view::npos ? std::string_view() : author.substr(at + 1);
}

}  // namespace

std::vector<uint32_t> NewestLive(const WallRecords& wall, uint32_t last) {
  std::vector<uint32_t> live;
  for (uint32_t index = 0; index < wall.records.size(); ++index)
    if (!IsErased(wall.records[index])) live.push_back(index);
  if (last != 0 && live.size() > last) live.erase(live.begin(), live.end() - last);
  return live;
}

void ExportText(const WallRecords& wall, const std::vector<uint32_t>& chosen, Charset charset, std::string& out) {
  PlainPen pen(out, charset);
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (i > 0) pen.NewLine();
    DrawEntry(pen, wall.records[chosen[i]], chosen[i] + 1, false);
  }
}

void ExportJson(const WallRecords& wall, const std::vector<uint32_t>& chosen, const ftn::State& state,
                std::string& out) {
  out += '[';
  for (size_t i = 0; i < chosen.size(); ++i) {
    const WallEntry& entry = wall.records[chosen[i]];
    out += i == 0 ? "\n  " : ",\n  ";
    const uint32_t id = EntrySerial(entry);
    out += "{\"number\": " + std::to_string(chosen[i] + 1) + ", \"id\": \"" + ftn::SerialText(id) + "\", \"date\": ";
    ftn::Date date;
    if (ftn::ParseWallDate(entry.Date.View(), date))
      out += "\"" + ftn::IsoDateText(date) + "\"";
    else
      out += "null";
    out += ", \"stored_date\": ";
    AppendJsonString(out, entry.Date.View());
    out += ", \"author\": ";
    AppendJsonString(out, entry.Author.View());
    out += ", \"anonymous\": ";
    out += entry.Author == kAnonymous ? "true" : "false";
    if (std::string_view origin = Origin(entry, id, state); !origin.empty()) {
      out += ", \"origin\": ";
      AppendJsonString(out, origin);
    }
    out += ", \"lines\": [";
    bool first = true;
    for (const auto& line : entry.Lines) {
      if (line.Empty()) continue;
      if (!first) out += ", ";
      AppendJsonString(out, line.View());
      first = false;
    }
    out += "]}";
  }
  out += chosen.empty() ? "]\n" : "\n]\n";
}

void ExportAnsi(const WallRecords& wall, const std::vector<uint32_t>& chosen, std::string& out) {
  out += "\x1b[0m\x1b[2J\x1b[1;1H";
  AnsiPen pen(out);
  int used = 0;  // lines of the current screen
  for (uint32_t index : chosen) {
    const WallEntry& entry = wall.records[index];
    int rows = EntryRows(entry);
    if (used > 0 && used + 1 + rows <= kScreenLines) {
      pen.NewLine();
      ++used;
    } else if (used > 0) {
      for (; used < kScreenLines; ++used) pen.NewLine();
      used = 0;
    }
    DrawEntry(pen, entry, index + 1, true);
    used += rows;
  }
}

void ExportCompactAnsi(const WallRecords& wall, const std::vector<uint32_t>& chosen, int rows, std::string& out) {
  out += "\x1b[0m";
  AnsiPen pen(out);
  size_t from = chosen.size() > static_cast<size_t>(rows) ? chosen.size() - static_cast<size_t>(rows) : 0;
  for (size_t i = from; i < chosen.size(); ++i) {
    const WallEntry& entry = wall.records[chosen[i]];
    std::string author = platform::VisibleText(entry.Author.View()).substr(0, kCompactWidth - 2);
    std::string first;
    for (const auto& line : entry.Lines)
      if (!line.Empty()) {
        first = platform::VisibleText(line.View());
        break;
      }
    pen.Text(kEntryBack, kEntryHeadingFore, author);
    pen.Text(kEntryBack, kEntryFore, ": ");
    pen.Line(kEntryBack, kEntryTextFore, first.substr(0, kCompactWidth - 2 - author.size()));
  }
}

}  // namespace walltool
