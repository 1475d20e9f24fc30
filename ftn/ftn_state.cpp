// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ftn/ftn_echomail.h"
#include "ftn/ftn_packed.h"
#include "platform/files/files.h"
#include "platform/files/trusted_path.h"

namespace ftn {
namespace {

// Keeps what export and import remember between runs as lines of text, each led by a word that
// tells its kind. LoadState reads the file and Load splits it: LoadLine takes each line, and the
// packed lists are unpacked once the last line is in. SaveState writes back what Text makes.
// LoadLine must be able to read what Text writes, so texts with control characters are kept out of
// the lines. seen_, seenEntries_ and seenSet_ change together, and imported_ is a ring whose
// oldest record stands at importedFirst_.
constexpr std::string_view kHeading = "# scrawl-wall ftn: sent, imported and seen; rewritten by each run\n";
// A packed list is written in lines of this many characters, each under
// the same name, read back as one.
constexpr size_t kPackedLine = 76;
// The longest origin line kept for an imported entry.
constexpr size_t kOriginMost = 79;

// Lower-case digits only, at most two for each byte of Number (8 for a uint32_t), so the shifts
// lose nothing. On failure `value` may hold part of the number, so it counts only after true.
template <typename Number>
bool ParseHex(std::string_view text, Number& value) {
  if (text.empty() || text.size() > 2 * sizeof(Number)) return false;
  value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    value = static_cast<Number>(value << 4 | static_cast<Number>(digit));
  }
  return true;
}

bool ParseDecimal(std::string_view text, uint64_t& value) {
  // 19 digits reach 9999999999999999999, still below the 2^64 at which a uint64_t wraps; 20 could
  // pass it.
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

std::string WideText(uint64_t n) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(n));
  return text;
}

bool Clean(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20) return false;
  return true;
}

// The first word of `rest`, which then holds what follows its space.
std::string_view Word(std::string_view& rest) {
  size_t space = rest.find(' ');
  std::string_view word = rest.substr(0, space);
  rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  return word;
}

void PutPacked(std::string& text, std::string_view name, std::string_view packed) {
  for (size_t at = 0; at < packed.size(); at += kPackedLine) {
    text += name;
    text += ' ';
    text += packed.substr(at, kPackedLine);
    text += '\n';
  }
}

// 64-bit numbers packed straight into the text's lines, a line at a time.
// The newest kMostSeen of `numbers`.
void PutPackedWide(std::string& text, std::string_view name, const std::deque<uint64_t>& numbers) {
  std::string line;
  // Both seen lists have the same length and so skip the same count here, which keeps each MSGID
  // beside its entry.
  const size_t from = numbers.size() > kMostSeen ? numbers.size() - kMostSeen : 0;
  for (size_t i = from; i < numbers.size(); ++i) {
    PutWide(numbers[i], line);
    if (line.size() < kPackedLine) continue;
    // `line` carries the characters past a cut into the next line, so a number may be split
    // between two; Load joins the lines before it unpacks them.
    PutPacked(text, name, std::string_view(line).substr(0, kPackedLine));
    line.erase(0, kPackedLine);
  }
  PutPacked(text, name, line);
}

}  // namespace

uint32_t ContentSerial(std::string_view bytes) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : bytes) hash = (hash ^ c) * 16777619u;
  return hash;
}

// Takes `more` eight bytes at a time, then the tail: 11 bytes make one word and a tail of 3. Each
// call closes with its own tail, so going on with "cd" after "ab" does not give the digest of
// "abcd".
uint64_t ContentId(uint64_t id, std::string_view more) {
  auto mix = [](uint64_t x) {
    x *= 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    return x ^ (x >> 32);
  };
  size_t at = 0;
  for (; at + 8 <= more.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, more.data() + at, 8);
    id = mix(id ^ word);
  }
  // The last bytes with their count, so that trailing NULs count too.
  uint64_t last = static_cast<uint64_t>(more.size() - at) << 56;
  for (size_t i = 0; at + i < more.size(); ++i) last |= static_cast<uint64_t>(static_cast<unsigned char>(more[at + i])) << (8 * i);
  return mix(id ^ last);
}

uint64_t ContentId(std::string_view bytes) { return ContentId(14695981039346656037ull, bytes); }

void State::Load(std::string_view text) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string_view rest = line;
    std::string_view kind = Word(rest);
    LoadLine(kind, rest);
  }
  // What of a damaged packed list came before the damage still counts.
  std::vector<uint32_t> sent;
  UnpackSorted(sentText_, sent);
  sent.insert(sent.end(), sent_.begin(), sent_.end());
  SetSent(std::move(sent));
  std::vector<uint64_t> seen, entries;
  UnpackWide(seenText_, seen);
  UnpackWide(seenEntriesText_, entries);
  for (size_t i = 0; i < seen.size(); ++i) AddSeenId(seen[i], i < entries.size() ? entries[i] : 0);
  // The older state knew the entries of its MSGIDs from its entry lines.
  std::unordered_map<uint64_t, uint64_t> byMsgid;
  for (const Imported& r : imported_)
    if (r.msgid != 0) byMsgid[r.msgid] = r.key;
  for (size_t i = 0; i < seen_.size() && !byMsgid.empty(); ++i)
    if (auto found = byMsgid.find(seen_[i]); seenEntries_[i] == 0 && found != byMsgid.end())
      seenEntries_[i] = found->second;
  TrimSeen();
  // Let go of, not kept for the whole run.
  std::string().swap(sentText_);
  std::string().swap(seenText_);
  std::string().swap(seenEntriesText_);
  // An older state written by an import holds what import keeps, or
  // nothing at all when the area was empty; one of export alone holds only
  // what export keeps.
  const bool exported = mark_.id != 0 || !sent_.empty() || !moved_.empty();
  const bool imported =
      wall_.count != 0 || !seen_.empty() || !imported_.empty() || stored_.number != 0 || !kept_.empty();
  importBegun_ = importBegun_ || imported || !exported;
}

// Outside the packed lists, a value is stored only once its whole line has parsed, so a bad line
// changes nothing. Word takes the fields off `rest` from the left, so the order of the && operands
// matters.
void State::LoadLine(std::string_view kind, std::string_view rest) {
  uint64_t n = 0, m = 0;
  uint32_t serial = 0;
  if (kind == "mark") {
    if (ParseDecimal(Word(rest), n) && n <= UINT32_MAX && ParseHex(rest, m)) mark_ = {static_cast<uint32_t>(n), m};
  } else if (kind == "sent-serials") {
    sentText_ += rest;
  } else if (kind == "sent") {
    // The older state's list of sent serials, one a line.
    if (rest.size() == 8 && ParseHex(rest, serial)) sent_.push_back(serial);
  } else if (kind == "moved") {
    if (ParseHex(Word(rest), m) && ParseHex(rest, serial)) moved_[m] = serial;
  } else if (kind == "import") {
    importBegun_ = true;
  } else if (kind == "wall") {
    if (ParseDecimal(Word(rest), n) && n <= UINT32_MAX && ParseHex(rest, m)) wall_ = {static_cast<uint32_t>(n), m};
  } else if (kind == "seen-ids") {
    seenText_ += rest;
  } else if (kind == "seen-entries") {
    seenEntriesText_ += rest;
  } else if (kind == "seen") {
    if (!rest.empty()) AddSeen(rest);
  } else if (kind == "entry") {
    uint64_t key = 0, msgid = 0;
    if (ParseHex(Word(rest), key) && ParseHex(Word(rest), msgid) && Clean(rest)) AddImportedRecord(key, msgid, rest);
  } else if (kind == "stored") {
    std::string_view number = Word(rest);
    if (ParseDecimal(number, n) && n != 0 && n <= UINT32_MAX && !rest.empty() && Clean(rest))
      stored_ = {static_cast<uint32_t>(n), std::string(rest)};
  } else if (kind == "kept") {
    std::string_view name = Word(rest);
    if (ParseDecimal(Word(rest), n) && ParseDecimal(rest, m) && m != 0 && m <= UINT32_MAX && !name.empty() &&
        Clean(name))
      SetKept(name, n, static_cast<uint32_t>(m));
  }
}

std::string State::Text() const {
  std::string text(kHeading);
  // The packed lists' size, so that the text is not copied as it grows.
  text.reserve(4 * sent_.size() + 28 * std::min(seen_.size(), kMostSeen) + 120 * imported_.size() + 4096);
  if (mark_.id != 0) text += "mark " + std::to_string(mark_.index) + " " + WideText(mark_.id) + "\n";
  PutPacked(text, "sent-serials", PackSorted(sent_));
  std::vector<std::pair<uint64_t, uint32_t>> moved(moved_.begin(), moved_.end());
  std::sort(moved.begin(), moved.end());
  for (const auto& [id, serial] : moved) text += "moved " + WideText(id) + " " + SerialText(serial) + "\n";
  if (importBegun_) text += "import begun\n";
  if (wall_.count != 0) text += "wall " + std::to_string(wall_.count) + " " + WideText(wall_.id) + "\n";
  for (size_t i = 0; i < imported_.size(); ++i) {
    // Oldest first, so that loading fills the ring again in the same order from slot 0.
    const Imported& r = imported_[(importedFirst_ + i) % imported_.size()];
    text += "entry " + WideText(r.key) + " " + WideText(r.msgid);
    if (!r.origin.empty()) text += " " + r.origin;
    text += "\n";
  }
  PutPackedWide(text, "seen-ids", seen_);
  PutPackedWide(text, "seen-entries", seenEntries_);
  if (stored_.number != 0 && Clean(stored_.key))
    text += "stored " + std::to_string(stored_.number) + " " + stored_.key + "\n";
  for (const KeptPacket& k : kept_)
    text += "kept " + k.name + " " + std::to_string(k.bytes) + " " + std::to_string(k.handled) + "\n";
  return text;
}

bool State::WasSent(uint32_t serial) const { return std::binary_search(sent_.begin(), sent_.end(), serial); }

// Duplicates go before the count is checked, so they take no room. The order is by value, not by
// age: of 262145 distinct serials the smallest is dropped. Change then compares sorted lists, so
// the same set in another order counts as no change.
void State::SetSent(std::vector<uint32_t> serials) {
  std::sort(serials.begin(), serials.end());
  serials.erase(std::unique(serials.begin(), serials.end()), serials.end());
  if (serials.size() > kMostSent) serials.erase(serials.begin(), serials.end() - kMostSent);
  Change(sent_, std::move(serials));
}

bool State::MovedSerial(uint64_t id, uint32_t& serial) const {
  auto found = moved_.find(id);
  if (found == moved_.end()) return false;
  serial = found->second;
  return true;
}

void State::AddSeen(std::string_view msgid) {
  if (Clean(msgid)) AddSeenId(ContentId(msgid));
}

void State::AddSeenId(uint64_t id, uint64_t entry) {
  // A second copy in seen_ would outlive the id in seenSet_ once TrimSeen drops the first, so an
  // id already held is added to neither list.
  if (!seenSet_.Insert(id)) return;
  ++changes_;
  seen_.push_back(id);
  seenEntries_.push_back(entry);
}

void State::TrimSeen(size_t most) {
  if (seen_.size() <= most) return;
  while (seen_.size() > most) {
    seenSet_.Erase(seen_.front());
    seen_.pop_front();
    seenEntries_.pop_front();
  }
  seenSet_.Fit();
  ++changes_;
}

std::vector<uint64_t> State::EntriesOf(const IdSet& msgids) const {
  std::vector<uint64_t> entries;
  if (msgids.Size() == 0) return entries;
  for (size_t i = 0; i < seen_.size(); ++i)
    if (seenEntries_[i] != 0 && msgids.Contains(seen_[i])) entries.push_back(seenEntries_[i]);
  return entries;
}

void State::AddImported(uint64_t key, uint64_t msgid, std::string_view origin) {
  AddImportedRecord(key, msgid, Clean(origin) ? origin.substr(0, kOriginMost) : std::string_view());
}

void State::AddImportedRecord(uint64_t key, uint64_t msgid, std::string_view origin) {
  ++changes_;
  indexed_ = false;
  if (imported_.size() < kMostImported) {
    imported_.push_back({key, msgid, std::string(origin)});
    return;
  }
  // The ring is full, and the new record takes the oldest one's slot. With importedFirst_ at 0,
  // slot 0 is written over and slot 1 becomes the oldest.
  Imported& oldest = imported_[importedFirst_];
  oldest.key = key;
  oldest.msgid = msgid;
  oldest.origin.assign(origin);
  importedFirst_ = (importedFirst_ + 1) % imported_.size();
}

// Slots are walked oldest first, so for a key held twice the newer record's slot replaces the
// older one's. AddImportedRecord only clears indexed_, so a run of additions costs one rebuild, at
// the next lookup.
void State::Index() const {
  if (indexed_) return;
  importedByKey_.clear();
  for (size_t i = 0; i < imported_.size(); ++i) {
    const size_t at = (importedFirst_ + i) % imported_.size();
    importedByKey_[imported_[at].key] = at;
  }
  indexed_ = true;
}

// The view points into the record's own string and holds only until the next AddImported, which
// may move the records or write over this one.
std::string_view State::ImportedOrigin(uint64_t key) const {
  Index();
  auto found = importedByKey_.find(key);
  return found == importedByKey_.end() ? std::string_view() : std::string_view(imported_[found->second].origin);
}

// The size must match too, so another packet under a used name is not taken for the kept one. The
// pointer goes into kept_ and holds until SetKept or KeepOnly changes the list.
const KeptPacket* State::Kept(std::string_view name, uint64_t bytes) const {
  for (const KeptPacket& k : kept_)
    if (k.name == name && k.bytes == bytes) return &k;
  return nullptr;
}

void State::SetKept(std::string_view name, uint64_t bytes, uint32_t handled) {
  auto named = std::find_if(kept_.begin(), kept_.end(), [&](const KeptPacket& k) { return k.name == name; });
  if (handled == 0 ? named == kept_.end() : named != kept_.end() && named->bytes == bytes && named->handled == handled)
    return;
  ++changes_;
  // Erased here and added again at the end, a renewed packet counts as the newest; past kMostKept
  // the front one, longest unchanged, goes.
  if (named != kept_.end()) kept_.erase(named);
  // Text separates the fields by spaces, so such a name could not be read back. A record erased
  // just above stays forgotten all the same.
  if (handled == 0 || !Clean(name) || name.find(' ') != std::string_view::npos) return;
  kept_.push_back({std::string(name), bytes, handled});
  if (kept_.size() > kMostKept) kept_.erase(kept_.begin());
}

void State::KeepOnly(const std::vector<std::string>& names) {
  auto gone = std::remove_if(kept_.begin(), kept_.end(), [&](const KeptPacket& k) {
    // `names` must be sorted, or the binary search misses names that are there and their packets
    // are forgotten.
    return !std::binary_search(names.begin(), names.end(), k.name);
  });
  if (gone == kept_.end()) return;
  kept_.erase(gone, kept_.end());
  ++changes_;
}

State LoadState(const std::string& path, StateFile* file) {
  State state;
  std::string text, refused;
  const bool there = platform::ReadOwnedFile(path, kMostStateBytes, text, refused);
  // Load is not called without a file: even an empty text would make it set importBegun_, as it
  // does whenever neither side left anything.
  if (there && refused.empty()) state.Load(text);
  if (file != nullptr) *file = {there, refused};
  return state;
}

void SaveState(const std::string& path, const State& state) {
  // Without a '/', rfind gives npos and npos + 1 is 0, so the whole path is the name; "a/x.state"
  // gives "x.state.tmp".
  platform::ReplaceFile(path, path.substr(path.rfind('/') + 1) + ".tmp", state.Text());
}

}  // namespace ftn
