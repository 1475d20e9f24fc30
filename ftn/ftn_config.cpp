// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_config.h"

#include <cstdint>

#include "ftn/ftn_packet.h"

namespace ftn {
namespace {

enum Key : uint8_t {
  kAddress,
  kArea,
  kOrigin,
  kOutbound,
  kInbound,
  kUplink,
  kPassword,
  kMostPerOrigin,
  kMostPacketBytes,
  kKeyCount
};
constexpr std::string_view kKeyNames[kKeyCount] = {"address", "area",     "origin",          "outbound",
                                                  "inbound", "uplink",   "password",        "most_per_origin",
                                                  "most_packet_bytes"};
constexpr Key kRequired[] = {kAddress, kArea, kOrigin};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Decimal digits up to `most`; false for anything else.
bool ParseCount(std::string_view text, uint64_t most, uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value <= most;
}

bool Printable(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// The value set for `key`, or why it cannot be.
std::string Set(Config& config, Key key, std::string_view value) {
  if (value.empty()) return "no value";
  if (!Printable(value)) return "a control character in the value";
  switch (key) {
    case kAddress:
    case kUplink:
      if (!ParseAddress(value, key == kAddress ? config.address : config.uplink))
        return "bad address '" + std::string(value) + "', not zone:net/node[.point]";
      return {};
    case kArea:
      if (value.find_first_of(" \t") != std::string_view::npos) return "an area tag has no spaces";
      config.area = value;
      return {};
    case kOrigin: config.origin = value; return {};
    case kOutbound: config.outbound = value; return {};
    case kInbound: config.inbound = value; return {};
    case kPassword:
      if (value.size() > kPasswordBytes) return "a packet password is at most 8 characters";
      config.password = value;
      return {};
    case kMostPerOrigin: {
      uint64_t n = 0;
      if (!ParseCount(value, UINT32_MAX, n)) return "not a number of messages: '" + std::string(value) + "'";
      config.mostPerOrigin = static_cast<uint32_t>(n);
      return {};
    }
    case kMostPacketBytes: {
      uint64_t n = 0;
      if (!ParseCount(value, UINT64_MAX / 2, n) || n < kLeastPacketBytes)
        return "not a number of bytes a packet may hold: '" + std::string(value) + "'";
      config.mostPacketBytes = n;
      return {};
    }
    case kKeyCount: break;
  }
  return {};
}

}  // namespace

bool ParseConfig(std::string_view text, Config& config, std::string& error) {
  Config read;
  bool given[kKeyCount] = {};
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (line.empty() || line[0] == '#') continue;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      error = where + "not 'key = value'";
      return false;
    }
    std::string_view name = Trimmed(line.substr(0, equals));
    int key = 0;
    while (key < kKeyCount && kKeyNames[key] != name) ++key;
    if (key == kKeyCount) {
      error = where + "unknown key '" + std::string(name) + "'";
      return false;
    }
    if (given[key]) {
      error = where + std::string(name) + " given twice";
      return false;
    }
    given[key] = true;
    if (std::string why = Set(read, static_cast<Key>(key), Trimmed(line.substr(equals + 1))); !why.empty()) {
      error = where + std::string(name) + ": " + why;
      return false;
    }
  }
  for (Key key : kRequired)
    if (!given[key]) {
      error = "no " + std::string(kKeyNames[key]) + " given";
      return false;
    }
  if (!given[kUplink]) read.uplink = read.address;
  config = read;
  return true;
}

}  // namespace ftn
