// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/ftn_entries.h"

#include <ctime>
#include <type_traits>

#include "ftn/ftn_date.h"
#include "ftn/ftn_state.h"
#include "platform/clock/clock.h"
#include "platform/text/cp437.h"
#include "platform/text/shown_text.h"
#include "wall/entry_date.h"

namespace walltool {
namespace {

constexpr size_t kWallWidth = std::remove_reference_t<decltype(wall::WallEntry::Lines[0])>::kCapacity;
constexpr size_t kAuthorWidth = decltype(wall::WallEntry::Author)::kCapacity;
constexpr char kTear[] = "Scrawlbox";
constexpr char kSubject[] = "Scrawlbox wall";
constexpr char kToAll[] = "All";
constexpr char kNoticeSubject[] = "Scrawlbox wall: entry erased";
// What ends the last line of a message cut to the wall's ten.
constexpr std::string_view kCutMark = " [...]";
// A blank line between paragraphs: not empty, as an empty line ends an
// entry's text for every reader of the wall.
constexpr std::string_view kBlankLine = " ";

ftn::Date Today() {
  platform::DosTime now = platform::SystemClock().Now();
  return {now.year, now.month, now.day, now.hour, now.minute, now.second};
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Control codes out (a tab becomes a space), UTF-8 into code page 437
// where the message says it is UTF-8.
std::string CleanText(std::string_view text, bool utf8) {
  std::string clean;
  clean.reserve(text.size());
  if (!utf8) {
    for (unsigned char c : text)
      if (c == '\t')
        clean += ' ';
      else if (!IsControl(c))
        clean += static_cast<char>(c);
    return clean;
  }
  platform::Utf8Decoder decoder;
  for (unsigned char c : text) {
    if (c == '\t') c = ' ';
    if (utf8 && c >= 0x80) {
      char32_t glyph;
      if (!decoder.Feed(c, glyph)) continue;
      int byte = platform::UnicodeToCp437(glyph);
      clean += byte < 0 ? '?' : static_cast<char>(byte);
      continue;
    }
    if (!IsControl(c)) clean += static_cast<char>(c);
  }
  return clean;
}

std::string_view TrimmedRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Greedy word wrap: a line that fits stays as it is, spaces and all; a
// longer one breaks at its last space that fits, a word longer than a line
// where the line ends.
void Wrap(std::string_view text, std::vector<std::string>& lines) {
  text = TrimmedRight(text);
  while (text.size() > kWallWidth) {
    size_t cut = text.rfind(' ', kWallWidth);
    size_t next = cut;
    if (cut == std::string_view::npos || cut == 0) {
      cut = kWallWidth;
      next = kWallWidth;
    } else {
      next = cut + 1;
    }
    std::string_view line = TrimmedRight(text.substr(0, cut));
    if (!line.empty()) lines.emplace_back(line);
    text = text.substr(next);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (!text.empty()) lines.emplace_back(text);
}

bool IsUtf8(std::string_view chrs) {
  return platform::SameIgnoringCase(chrs.substr(0, 5), "UTF-8");
}

// The message's text in the wall's lines: paragraphs apart by one blank
// line, none first or last, and at most ten lines, the last one marked
// when more text was left out.
std::vector<std::string> Layout(const std::vector<std::string_view>& text, bool utf8) {
  std::vector<std::string> lines;
  bool blank = false, cut = false;
  for (std::string_view line : text) {
    std::string clean = CleanText(line, utf8);
    if (TrimmedRight(clean).empty()) {
      blank = !lines.empty();
      continue;
    }
    if (lines.size() >= wall::kEntryLines) {
      cut = true;
      break;
    }
    // A blank as the tenth line would only push text off the wall.
    if (blank && lines.size() + 1 < wall::kEntryLines) lines.emplace_back(kBlankLine);
    blank = false;
    Wrap(clean, lines);
  }
  if (lines.size() > wall::kEntryLines) {
    cut = true;
    lines.resize(wall::kEntryLines);
  }
  while (!lines.empty() && lines.back() == kBlankLine) lines.pop_back();
  if (cut && !lines.empty()) {
    std::string& last = lines.back();
    if (last.size() + kCutMark.size() > kWallWidth) {
      // Room for the mark, at a space where there is one.
      size_t room = kWallWidth - kCutMark.size();
      size_t space = last.rfind(' ', room);
      last.resize(space != std::string::npos && space > room / 2 ? space : room);
      last = std::string(TrimmedRight(last));
    }
    last += kCutMark;
  }
  return lines;
}

// Each text and then its length, so that where one ends and the next
// begins counts.
uint64_t Append(uint64_t digest, std::string_view text) {
  const uint64_t length = text.size();
  return ftn::ContentId(ftn::ContentId(digest, text), std::string_view(reinterpret_cast<const char*>(&length), 8));
}

ftn::PackedMessage Packed(const wall::WallEntry& entry, const ftn::Config& config, std::string body) {
  ftn::PackedMessage message;
  message.orig = config.address;
  message.dest = config.uplink;
  ftn::Date date = Today();
  if (platform::DosTime day; wall::ParseEntryDate(entry.Date.View(), day)) date = {day.year, day.month, day.day};
  message.dateTime = ftn::FtnDateText(date);
  message.to = kToAll;
  message.subject = kSubject;
  message.body = std::move(body);
  return message;
}

}  // namespace

uint32_t EntrySerial(const wall::WallEntry& entry) {
  return ftn::ContentSerial(std::string_view(reinterpret_cast<const char*>(&entry), sizeof entry));
}

uint64_t EntryId(const wall::WallEntry& entry) {
  return ftn::ContentId(std::string_view(reinterpret_cast<const char*>(&entry), sizeof entry));
}

uint64_t EntryKey(const wall::WallEntry& entry) {
  uint64_t digest = Append(ftn::ContentId(std::string_view()), entry.Author.View());
  digest = Append(digest, entry.Date.View());
  for (const auto& line : entry.Lines) digest = Append(digest, line.View());
  return digest;
}

bool SameText(const wall::WallEntry& a, const wall::WallEntry& b) {
  if (a.Author.View() != b.Author.View() || a.Date.View() != b.Date.View()) return false;
  for (int i = 0; i < wall::kEntryLines; ++i)
    if (a.Lines[i].View() != b.Lines[i].View()) return false;
  return true;
}

ftn::PackedMessage EntryMessage(const wall::WallEntry& entry, uint32_t serial, const ftn::Config& config,
                                int utcOffsetMinutes) {
  // Control codes as '?', as the door shows them, so that none breaks the
  // message's lines.
  std::vector<std::string> text;
  for (const auto& line : entry.Lines)
    if (!line.Empty()) text.push_back(platform::VisibleText(line.View()));
  std::vector<std::string_view> lines(text.begin(), text.end());
  ftn::EchoOut echo{config.area, config.address, serial, utcOffsetMinutes, lines, kTear, config.origin, {}};
  ftn::PackedMessage message = Packed(entry, config, ftn::EchoBody(echo));
  message.from = platform::VisibleText(entry.Author.View()).substr(0, ftn::kNameBytes);
  return message;
}

ftn::PackedMessage EraseNotice(const wall::WallEntry& erased, uint32_t erasedSerial, uint32_t serial,
                               const ftn::Config& config, int utcOffsetMinutes) {
  const std::string msgid = ftn::AddressText(config.address) + " " + ftn::SerialText(erasedSerial);
  std::string words = "The wall entry by " + platform::VisibleText(erased.Author.View()) + " of " +
                      platform::VisibleText(erased.Date.View()) + " (MSGID " + msgid + ") was erased on " +
                      config.origin + ".";
  if (!erased.Lines[0].Empty()) words += " It began: " + platform::VisibleText(erased.Lines[0].View());
  std::vector<std::string> text;
  Wrap(words, text);
  std::vector<std::string_view> lines(text.begin(), text.end());
  ftn::EchoOut echo{config.area, config.address, serial, utcOffsetMinutes, lines, kTear, config.origin, msgid};
  ftn::PackedMessage message = Packed(erased, config, ftn::EchoBody(echo));
  // Dated when it is sent, as a reader of the area sees it come.
  message.dateTime = ftn::FtnDateText(Today());
  message.from = std::string_view(config.origin).substr(0, ftn::kNameBytes);
  message.subject = kNoticeSubject;
  return message;
}

wall::WallEntry MessageEntry(std::string_view from, std::string_view dateTime, const ftn::EchoIn& text) {
  wall::WallEntry entry = {};
  const bool utf8 = IsUtf8(text.chrs);
  std::string bbs = CleanText(text.origin, utf8);
  if (bbs.empty() && text.originAddress.zone != 0) bbs = ftn::AddressText(text.originAddress);
  std::string author = CleanText(from, utf8);
  if (!bbs.empty()) author += "@" + bbs;
  entry.Author = std::string_view(author).substr(0, kAuthorWidth);
  ftn::Date date;
  entry.Date = ftn::ParseFtnDate(dateTime, date) ? wall::EntryDateText({date.year, date.month, date.day})
                                                 : wall::TodaysEntryDate();
  std::vector<std::string> lines = Layout(text.lines, utf8);
  for (size_t i = 0; i < lines.size(); ++i) entry.Lines[i] = lines[i];
  return entry;
}

int LocalUtcOffsetMinutes() {
  std::time_t now = std::time(nullptr);
  std::tm local{}, utc{};
  localtime_r(&now, &local);
  gmtime_r(&now, &utc);
  int days = local.tm_year != utc.tm_year ? (local.tm_year > utc.tm_year ? 1 : -1) : local.tm_yday - utc.tm_yday;
  return days * 24 * 60 + (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
}

}  // namespace walltool
