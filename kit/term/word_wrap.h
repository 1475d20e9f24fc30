// SPDX-License-Identifier: Apache-2.0
// Where running text breaks when a line fills: at its last blank.
#pragma once
#include <cstddef>
#include <string_view>

namespace kit {

struct WordWrap {
  std::string_view kept;     // the line, up to and with the blank it breaks at
  std::string_view carried;  // the unfinished word, the next line's start
};

// A line that has run one character past `width` (the new one last), split
// after its last blank within the width; a blank in the first column does
// not count. Without one the line stays whole and nothing carries.
WordWrap WrapWord(std::string_view line, size_t width);

}  // namespace kit
