// SPDX-License-Identifier: Apache-2.0
// A message as a tosser stores it in a *.MSG directory (FTS-0001): a
// 190-byte header, then the text up to a NUL. The directory is the area,
// so the text has no AREA line. "1.msg" is a message, or a tosser's
// high-water mark, which has no text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ftn {

constexpr size_t kStoredHeaderBytes = 190;
// The stored message number a tosser may keep for its high-water mark.
constexpr uint32_t kHighWaterNumber = 1;

struct StoredMessage {
  std::string_view from, to, subject, dateTime;  // each up to its NUL
  uint16_t attribute = 0;
  std::string_view body;
};

// False with the reason when `bytes` is shorter than the header.
bool ReadStoredMessage(std::string_view bytes, StoredMessage& message, std::string& why);

// Whether a message is a high-water mark rather than a message: no text
// at all, or nothing but line ends and spaces.
bool IsHighWaterMark(const StoredMessage& message);

// The number of a name "N.msg" (any case), 0 for any other name.
uint32_t StoredMessageNumber(std::string_view name);

}  // namespace ftn
