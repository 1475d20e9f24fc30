// SPDX-License-Identifier: Apache-2.0
#include "wall/entry_layout.h"

#include <string>

#include "platform/text/shown_text.h"

namespace wall {

namespace {

constexpr uint8_t kRuleFore = 1;
constexpr uint8_t kFillerFore = 15;
// 53 columns, so that the signature starts in column 54: nine full blocks
// (code 219) for callers who see the background screen.
constexpr std::string_view kAnsiFiller =
    "  \xDB     \xDB     \xDB     \xDB     \xDB     \xDB     \xDB     \xDB     \xDB  ";
static_assert(kAnsiFiller.size() == 53);
constexpr std::string_view kPlainFiller = "                                                     ";
static_assert(kPlainFiller.size() == 53);
// The number, the date and the rule above the text; the empty row and the
// signature below it.
constexpr int kFrameRows = 5;
constexpr std::string_view kSignatureMark = "-- ";
// The last column a signature may take: on the PC's screen, and on the BBS
// terminals that wrap as it does, a line that fills column 80 wraps at
// once, and its line end then leaves an empty row over the background.
constexpr size_t kSignatureEnd = 79;

// The filler before a signature: as long as it is, or shorter by as much
// as a long author needs to end by kSignatureEnd.
std::string_view Filler(bool blocks, size_t authorWidth) {
  std::string_view filler = blocks ? kAnsiFiller : kPlainFiller;
  const size_t signature = kSignatureMark.size() + authorWidth;
  const size_t room = signature >= kSignatureEnd ? 0 : kSignatureEnd - signature;
  return filler.substr(0, room);
}

}  // namespace

void DrawEntry(EntryPen& pen, const WallEntry& entry, uint32_t number, bool blocks) {
  pen.Text(kEntryBack, kEntryFore, "Entry ");
  pen.Line(kEntryBack, kEntryHeadingFore, "#" + std::to_string(number));
  pen.Text(kEntryBack, kEntryFore, "Entered on ");
  pen.Line(kEntryBack, kEntryHeadingFore, platform::VisibleText(entry.Date.View()));
  pen.Line(kEntryBack, kRuleFore, std::string(19, '-'));
  for (const auto& line : entry.Lines)
    if (!line.Empty()) pen.Line(kEntryBack, kEntryTextFore, platform::VisibleText(line.View()));
  pen.NewLine();
  const std::string author = platform::VisibleText(entry.Author.View());
  pen.Filler(kEntryBack, kFillerFore, Filler(blocks, author.size()));
  pen.Text(kEntryBack, kEntryFore, kSignatureMark);
  pen.Line(kEntryBack, kEntryHeadingFore, author);
}

int EntryRows(const WallEntry& entry) {
  int rows = kFrameRows;
  for (const auto& line : entry.Lines)
    if (!line.Empty()) ++rows;
  return rows;
}

}  // namespace wall
