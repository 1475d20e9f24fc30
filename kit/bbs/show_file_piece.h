// SPDX-License-Identifier: Apache-2.0
// The text ShowFile produces for one character of a screen file: at most 80
// characters, line end included, in a fixed buffer so that nothing is
// allocated per character.
#pragma once
#include <cstddef>
#include <string_view>

namespace kit {

struct ShowPiece {
  static constexpr size_t kCapacity = 80;
  char text[kCapacity];
  size_t length = 0;

  void Clear() { length = 0; }
  // Whatever does not fit is cut off.
  void Append(std::string_view more) {
    for (char c : more) {
      if (length == kCapacity) return;
      text[length++] = c;
    }
  }
  void Set(std::string_view to) {
    Clear();
    Append(to);
  }
  std::string_view View() const { return std::string_view(text, length); }
};

}  // namespace kit
