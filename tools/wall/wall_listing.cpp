#include "tools/wall/wall_listing.h"

#include <algorithm>

#include "tools/wall/wall_tool_exit.h"

namespace walltool {
namespace {

constexpr size_t kGap = 2;

void Pad(std::string& out, size_t width, size_t used) { out.append(width - used + kGap, ' '); }

}  // namespace

std::vector<uint32_t> EntriesToList(const WallRecords& wall, bool all) {
  std::vector<uint32_t> chosen;
  for (uint32_t index = 0; index < wall.records.size(); ++index)
    if (all || !IsErased(wall.records[index])) chosen.push_back(index);
  return chosen;
}

void ListEntries(const WallRecords& wall, const std::vector<uint32_t>& chosen, Charset charset, std::string& out) {
  size_t numberWidth = 1, dateWidth = 0, authorWidth = 0;
  for (uint32_t index : chosen) {
    const WallEntry& entry = wall.records[index];
    numberWidth = std::max(numberWidth, std::to_string(index + 1).size());
    dateWidth = std::max<size_t>(dateWidth, entry.Date.Length());
    authorWidth = std::max<size_t>(authorWidth, entry.Author.Length());
  }
  for (uint32_t index : chosen) {
    const WallEntry& entry = wall.records[index];
    std::string number = std::to_string(index + 1);
    out.append(numberWidth - number.size(), ' ').append(number).append(kGap, ' ');
    // Widths count characters: every byte of code page 437 is one column.
    AppendVisible(out, entry.Date.View(), charset);
    Pad(out, dateWidth, entry.Date.Length());
    AppendVisible(out, entry.Author.View(), charset);
    if (!entry.Lines[0].Empty()) {
      Pad(out, authorWidth, entry.Author.Length());
      AppendVisible(out, entry.Lines[0].View(), charset);
    }
    out += '\n';
  }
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

void ShowEntry(const WallRecords& wall, uint32_t number, Charset charset, std::string& out) {
  RequireEntry(static_cast<uint32_t>(wall.records.size()), number);
  PlainPen pen(out, charset);
  DrawEntry(pen, wall.records[number - 1], number, false);
}

}  // namespace walltool
