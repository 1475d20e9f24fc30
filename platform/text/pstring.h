// SPDX-License-Identifier: Apache-2.0
// The length-prefixed text of stored records: one length byte, then the
// capacity in character bytes. Cut on assignment, clamped on read, so that
// a damaged length byte never reads past the field.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

template <uint8_t Capacity>
struct PString {
  uint8_t length = 0;
  char chars[Capacity] = {};

  static constexpr uint8_t kCapacity = Capacity;

  PString() = default;
  PString(std::string_view text) { *this = text; }  // NOLINT: texts convert freely

  // Keeps the bytes after the new text as they were, as DOS programs do.
  PString& operator=(std::string_view text) {
    size_t n = text.size() < Capacity ? text.size() : Capacity;
    // An empty view may carry a null pointer, which memcpy must not see.
    if (n != 0) std::memcpy(chars, text.data(), n);
    length = static_cast<uint8_t>(n);
    return *this;
  }
  uint8_t Length() const { return length < Capacity ? length : Capacity; }
  std::string_view View() const { return std::string_view(chars, Length()); }
  std::string Str() const { return std::string(View()); }
  bool Empty() const { return Length() == 0; }
  operator std::string_view() const { return View(); }  // NOLINT
  bool operator==(std::string_view text) const { return View() == text; }
};

}  // namespace platform
