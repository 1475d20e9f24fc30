// SPDX-License-Identifier: Apache-2.0
// A wall file as the disk may hold it, through scrawl-wall: listed, each
// entry shown, exported as text, JSON, an ANSI screen (whole and compact),
// a web page and a feed, and checked and repaired. One byte comes first:
// the export's --last (0 for all). Whatever the bytes, no control character
// of theirs reaches the output, the UTF-8 is well formed, the JSON parses,
// the page and the feed hold no tags but their own, and the repair keeps
// every whole record of a wall without damaged ones, and the live undamaged
// ones of any other.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_world.h"
#include "platform/files/files.h"
#include "tools/wall/wall_check.h"
#include "ftn/ftn_state.h"
#include "tools/wall/wall_export.h"
#include "tools/wall/wall_listing.h"
#include "tools/wall/wall_atom.h"
#include "tools/wall/wall_page.h"
#include "tools/wall/wall_target.h"
#include "wall/wall_entry.h"
#include "wall/wall_paths.h"

namespace {

constexpr size_t kRecord = sizeof(wall::WallEntry);
// Enough to reach every kind of record without making long walls slow.
constexpr uint32_t kShownAtMost = 40;

bool IsControl(unsigned char c) { return c < 32 || c == 127; }

// Well-formed UTF-8 whose characters are none of the C0 or C1 controls;
// the line ends given are allowed.
bool CleanUtf8(std::string_view text, std::string_view lineEnds) {
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (IsControl(c) && lineEnds.find(static_cast<char>(c)) == std::string_view::npos) return false;
      ++i;
      continue;
    }
    size_t more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    if (c < 0xC2 || c > 0xF4 || i + more >= text.size()) return false;
    char32_t code = c & (0x3F >> more);
    for (size_t k = 1; k <= more; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < kLeast[more] || (code >= 0x80 && code < 0xA0)) return false;
    i += more + 1;
  }
  return true;
}

// The JSON the export writes: arrays, objects, strings, whole numbers,
// true, false and null.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}
  bool Document() { return Value() && (Blank(), at_ == text_.size()); }
  int objects = 0;

 private:
  void Blank() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n')) ++at_;
  }
  bool Take(char c) {
    Blank();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool Word(std::string_view word) {
    Blank();
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool String() {
    if (!Take('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      if (IsControl(static_cast<unsigned char>(text_[at_]))) return false;
      if (text_[at_] == '\\') {
        if (++at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\\')) return false;
      }
      ++at_;
    }
    return Take('"');
  }
  template <typename Item>
  bool List(char close, Item item) {
    if (Take(close)) return true;
    do
      if (!item()) return false;
    while (Take(','));
    return Take(close);
  }
  bool Value() {
    Blank();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    if (c == '[') return Take('[') && List(']', [&] { return Value(); });
    if (c == '{') {
      ++objects;
      return Take('{') && List('}', [&] { return String() && Take(':') && Value(); });
    }
    if (c == '"') return String();
    if (c >= '0' && c <= '9') {
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return true;
    }
    return Word("true") || Word("false") || Word("null");
  }

  std::string_view text_;
  size_t at_ = 0;
};

// The ANSI screen without its own colour, clear and cursor sequences: what
// is left is the entries' text and the line ends.
std::string WithoutOwnSequences(const std::string& screen) {
  std::string text;
  for (size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
      size_t end = i + 2;
      while (end < screen.size() && ((screen[end] >= '0' && screen[end] <= '9') || screen[end] == ';')) ++end;
      if (end < screen.size() && (screen[end] == 'm' || screen[end] == 'J' || screen[end] == 'H')) {
        i = end;
        continue;
      }
    }
    text += screen[i];
  }
  return text;
}

void CheckNoControls(const std::string& cp437, std::string_view lineEnds) {
  for (char c : cp437) {
    auto u = static_cast<unsigned char>(c);
    FUZZ_CHECK(!IsControl(u) || lineEnds.find(c) != std::string_view::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint32_t last = data[0];
  const std::string file(Bytes(data + 1, size - 1));
  FuzzWorld world;

  // The wall as the tool reads it: from the file, a block at a time.
  WriteScratchFile(wall::kWallName, file);
  platform::DosFile held;
  held.Reset(wall::kWallName, kRecord);
  walltool::WallRecords wall(held);
  const uint32_t records = wall.Count();
  FUZZ_CHECK(records == file.size() / kRecord && wall.PartialBytes() == file.size() % kRecord);

  walltool::WallHealth health = walltool::Examine(wall);
  FUZZ_CHECK(health.live + health.erased == records);
  FUZZ_CHECK(health.Sound() == (health.damagedCount == 0 && wall.PartialBytes() == 0));
  FUZZ_CHECK(health.damaged.size() == std::min<size_t>(health.damagedCount, walltool::kDamagedNamed));
  for (uint32_t number : health.damaged) FUZZ_CHECK(number >= 1 && number <= records);

  for (bool all : {false, true}) {
    std::string out;
    const walltool::Chosen chosen{0, all};
    walltool::ListEntries(wall, chosen, walltool::Charset::kUtf8, out);
    FUZZ_CHECK(CleanUtf8(out, "\n"));
    size_t lines = 0;
    for (char c : out) lines += c == '\n';
    FUZZ_CHECK(lines == (all ? records : health.live));
    out.clear();
    walltool::ListEntries(wall, chosen, walltool::Charset::kCp437, out);
    CheckNoControls(out, "\n");
  }
  for (uint32_t number = 1; number <= records && number <= kShownAtMost; ++number) {
    std::string out;
    walltool::ShowEntry(wall, number, walltool::Charset::kUtf8, out);
    FUZZ_CHECK(CleanUtf8(out, "\n"));
  }

  const walltool::Chosen chosen = walltool::NewestLive(wall, last);
  size_t newest = 0;
  chosen.ForEach(wall, [&](uint32_t, const wall::WallEntry&) { ++newest; });
  FUZZ_CHECK(newest == (last != 0 && health.live > last ? last : health.live));
  std::string text, json, ansi, compact, page;
  walltool::ExportText(wall, chosen, walltool::Charset::kUtf8, text);
  FUZZ_CHECK(CleanUtf8(text, "\n"));
  walltool::ExportJson(wall, chosen, ftn::State(), json);
  FUZZ_CHECK(CleanUtf8(json, "\n"));
  JsonReader reader(json);
  FUZZ_CHECK(reader.Document());
  FUZZ_CHECK(static_cast<size_t>(reader.objects) == newest);
  walltool::ExportAnsi(wall, chosen, walltool::Charset::kCp437, ansi);
  CheckNoControls(WithoutOwnSequences(ansi), "\r\n");
  walltool::ExportCompactAnsi(wall, chosen, 3, walltool::Charset::kCp437, compact);
  CheckNoControls(WithoutOwnSequences(compact), "\r\n");
  FUZZ_CHECK(static_cast<size_t>(std::count(compact.begin(), compact.end(), '\n')) == (newest < 3 ? newest : 3));
  walltool::ExportHtml(wall, chosen, "The wall", false, page);
  FUZZ_CHECK(CleanUtf8(page, "\n"));
  // Every '<' after the page's head is one of its own tags: the entries'
  // texts can open none.
  for (size_t at = page.find("<section"); at != std::string::npos; at = page.find('<', at + 1)) {
    std::string_view tag = std::string_view(page).substr(at);
    bool own = false;
    for (std::string_view known : {"<section class=\"scrawlbox-wall\">", "<style>", "</style>", "<article>", "</article>",
                                   "<p>", "<p class=\"", "</p>", "<span class=\"", "</span>", "</section>", "</body>",
                                   "</html>"})
      own = own || tag.substr(0, known.size()) == known;
    FUZZ_CHECK(own);
  }
  // The feed likewise, and one entry of it for each chosen entry.
  std::string feed;
  walltool::ExportAtom(wall, chosen, "The wall", wall::kWallName, feed);
  FUZZ_CHECK(CleanUtf8(feed, "\n"));
  size_t feedEntries = 0;
  for (size_t at = feed.find("<feed"); at != std::string::npos; at = feed.find('<', at + 1)) {
    std::string_view tag = std::string_view(feed).substr(at);
    bool own = false;
    for (std::string_view known : {"<feed ", "<id>", "</id>", "<title>", "</title>", "<updated>", "</updated>",
                                   "<generator>", "</generator>", "<entry>", "</entry>", "<published>", "</published>",
                                   "<author>", "</author>", "<name>", "</name>", "<content type=\"text\">",
                                   "</content>", "</feed>"})
      own = own || tag.substr(0, known.size()) == known;
    FUZZ_CHECK(own);
    feedEntries += tag.substr(0, 7) == "<entry>";
  }
  FUZZ_CHECK(feedEntries == newest);

  // The check and repair on the file itself: without damaged records every
  // whole record stays; with them, they are erased and the wall tidied, so
  // that the live undamaged records stay, in their order. Sound either way.
  std::string mended;
  for (uint32_t index = 0; index < records; ++index) {
    const wall::WallEntry& entry = wall.At(index);
    if (health.damagedCount == 0 || (!wall::IsErased(entry) && !walltool::IsDamaged(entry)))
      mended.append(reinterpret_cast<const char*>(&entry), kRecord);
  }
  held.Close();
  RemoveScratchFile(wall::kTempName);
  std::string report;
  int exit = -1;
  FUZZ_CHECK(RunToEnd([&] { exit = walltool::CheckWall(walltool::FindWall(""), true, report); }) == kReturned);
  FUZZ_CHECK(exit == 0);
  FUZZ_CHECK(ReadScratchFile(wall::kWallName) == mended);
  FUZZ_CHECK(report.size() >= 7 && report.compare(report.size() - 7, 7, "\nsound\n") == 0);
  return 0;
}
