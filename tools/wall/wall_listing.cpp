// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_listing.h"

#include <algorithm>

#include "tools/wall/wall_tool_exit.h"

namespace walltool {
namespace {

constexpr size_t kGap = 2;

void Pad(std::string& out, size_t width, size_t used) { out.append(width - used + kGap, ' '); }

}  // namespace

void ListColumns::Fit(uint32_t index, const wall::WallEntry& entry) {
  number = std::max(number, std::to_string(index + 1).size());
  date = std::max<size_t>(date, entry.Date.Length());
  author = std::max<size_t>(author, entry.Author.Length());
}

void ListLine(const ListColumns& columns, uint32_t index, const wall::WallEntry& entry, Charset charset,
              std::string& out) {
  std::string number = std::to_string(index + 1);
  out.append(columns.number - number.size(), ' ').append(number).append(kGap, ' ');
  // Widths count characters: every byte of code page 437 is one column.
  AppendVisible(out, entry.Date.View(), charset);
  Pad(out, columns.date, entry.Date.Length());
  AppendVisible(out, entry.Author.View(), charset);
  if (!entry.Lines[0].Empty()) {
    Pad(out, columns.author, entry.Author.Length());
    AppendVisible(out, entry.Lines[0].View(), charset);
  }
  out += '\n';
}

void ListEntries(WallRecords& wall, const Chosen& chosen, Charset charset, std::string& out) {
  ListColumns columns;
  chosen.ForEach(wall, [&](uint32_t index, const wall::WallEntry& entry) { columns.Fit(index, entry); });
  chosen.ForEach(wall, [&](uint32_t index, const wall::WallEntry& entry) {
    ListLine(columns, index, entry, charset, out);
    DrainOutput(out);
  });
}

void RequireEntry(uint32_t records, uint32_t number) {
  if (number <= records) return;
  ToolFailed(kExitUsage, "no entry #" + std::to_string(number) + ": the wall has " + std::to_string(records) +
                             (records == 1 ? " record" : " records"));
}

uint32_t MissingEntry(uint32_t records, const std::vector<uint32_t>& numbers) {
  for (uint32_t number : numbers)
    if (number > records) return number;
  return 0;
}

void ShowEntry(WallRecords& wall, uint32_t number, Charset charset, std::string& out) {
  RequireEntry(wall.Count(), number);
  PlainPen pen(out, charset);
  wall::DrawEntry(pen, wall.At(number - 1), number, false);
}

}  // namespace walltool
