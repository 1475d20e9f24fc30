// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_state.h"


#include "ftn/ftn_echomail.h"
#include "ftn/ftn_files.h"
#include "platform/files/files.h"

namespace ftn {
namespace {

constexpr std::string_view kHeading = "# scrawl-wall ftn: sent, imported and seen; rewritten by each run\n";

bool ParseSerialText(std::string_view text, uint32_t& value) {
  if (text.size() != 8) return false;
  value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return true;
}

bool Clean(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20) return false;
  return true;
}

}  // namespace

uint32_t ContentSerial(std::string_view bytes) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : bytes) hash = (hash ^ c) * 16777619u;
  return hash;
}

void State::Load(std::string_view text) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    std::string_view kind = line.substr(0, space), rest = line.substr(space + 1);
    uint32_t serial = 0;
    if (kind == "sent" && ParseSerialText(rest, serial))
      AddSent(serial);
    else if (kind == "imported" && ParseSerialText(rest.substr(0, 8), serial))
      AddImported(serial, rest.size() > 9 ? rest.substr(9) : std::string_view());
    else if (kind == "seen" && !rest.empty())
      AddSeen(rest);
    else if (kind == "stored")
      LoadStored(rest);
  }
}

std::string State::Text() const {
  std::string text(kHeading);
  for (uint32_t serial : sent_) text += "sent " + SerialText(serial) + "\n";
  for (uint32_t serial : importedOrder_) {
    text += "imported " + SerialText(serial);
    if (const std::string& origin = imported_.at(serial); !origin.empty()) text += " " + origin;
    text += "\n";
  }
  for (const std::string& msgid : seen_) text += "seen " + msgid + "\n";
  if (stored_.number != 0 && Clean(stored_.key)) text += "stored " + std::to_string(stored_.number) + " " + stored_.key + "\n";
  return text;
}

void State::LoadStored(std::string_view rest) {
  size_t space = rest.find(' ');
  if (space == 0 || space == std::string_view::npos || space > 9 || space + 1 == rest.size()) return;
  uint32_t number = 0;
  for (char c : rest.substr(0, space)) {
    if (c < '0' || c > '9') return;
    number = number * 10 + static_cast<uint32_t>(c - '0');
  }
  stored_ = {number, std::string(rest.substr(space + 1))};
}

void State::AddSent(uint32_t serial) {
  if (!sentSet_.insert(serial).second) return;
  sent_.push_back(serial);
  if (sent_.size() > kMostSerials) {
    sentSet_.erase(sent_.front());
    sent_.pop_front();
  }
}

std::string_view State::ImportedOrigin(uint32_t serial) const {
  auto found = imported_.find(serial);
  return found == imported_.end() ? std::string_view() : std::string_view(found->second);
}

void State::AddImported(uint32_t serial, std::string_view origin) {
  if (!Clean(origin)) origin = {};
  if (!imported_.emplace(serial, std::string(origin)).second) return;
  importedOrder_.push_back(serial);
  if (importedOrder_.size() > kMostSerials) {
    imported_.erase(importedOrder_.front());
    importedOrder_.pop_front();
  }
}

void State::AddSeen(std::string_view msgid) {
  if (!Clean(msgid) || !seenSet_.insert(std::string(msgid)).second) return;
  seen_.emplace_back(msgid);
  if (seen_.size() > kMostSeen) {
    seenSet_.erase(seen_.front());
    seen_.pop_front();
  }
}

State LoadState(const std::string& path) {
  State state;
  std::string text;
  if (ReadWholeFile(path, text)) state.Load(text);
  return state;
}

void SaveState(const std::string& path, const State& state) {
  platform::ReplaceFile(path, path.substr(path.rfind('/') + 1) + ".tmp", state.Text());
}

}  // namespace ftn
