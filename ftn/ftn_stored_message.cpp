// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_stored_message.h"

#include "platform/text/shown_text.h"

namespace ftn {
namespace {

// The header's fixed texts: from, to, subject, date; each NUL-terminated
// within its field, with whatever came before in the bytes after.
std::string_view Field(std::string_view bytes, size_t at, size_t size) {
  std::string_view field = bytes.substr(at, size);
  return field.substr(0, field.find('\0'));
}

}  // namespace

// The texts of `m` are views into `bytes`, which must outlive them; when the result is false, `m`
// is left as it was.
bool ReadStoredMessage(std::string_view bytes, StoredMessage& m, std::string& why) {
  if (bytes.size() < kStoredHeaderBytes) {
    why = "message header too short (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  m.from = Field(bytes, 0, 36);
  m.to = Field(bytes, 36, 36);
  m.subject = Field(bytes, 72, 72);
  m.dateTime = Field(bytes, 144, 20);
  // Low byte first: 0x01 then 0x02 gives 0x0201. Without the uint8_t casts, a byte from 0x80 up
  // could be sign-extended over the other.
  m.attribute = static_cast<uint16_t>(static_cast<uint8_t>(bytes[186]) | static_cast<uint8_t>(bytes[187]) << 8);
  std::string_view body = bytes.substr(kStoredHeaderBytes);
  m.body = body.substr(0, body.find('\0'));
  return true;
}

bool IsHighWaterMark(const StoredMessage& message) {
  return message.body.find_first_not_of("\r\n ") == std::string_view::npos;
}

uint32_t StoredMessageNumber(std::string_view name) {
  // From "1.msg" up to ten digits and the extension. Ten digits fit a uint64_t, so the last check
  // sees the true value: "4294967296.msg" gives 0, as does "0.msg".
  if (name.size() < 5 || name.size() > 14) return 0;
  std::string_view ext = name.substr(name.size() - 4);
  if (!platform::SameIgnoringCase(ext, ".msg")) return 0;
  uint64_t n = 0;
  for (char c : name.substr(0, name.size() - 4)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return n > UINT32_MAX ? 0 : static_cast<uint32_t>(n);
}

}  // namespace ftn
