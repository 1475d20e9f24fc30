// SPDX-License-Identifier: Apache-2.0
#include "kit/term/word_wrap.h"

namespace kit {

// Searches backwards from the width for a blank to split after.
WordWrap WrapWord(std::string_view line, size_t width) {
  // Capped so that a split carries at least one character.
  if (width >= line.size()) width = line.size() - (line.empty() ? 0 : 1);
  for (size_t blank = width; blank >= 2; --blank)
    if (line[blank - 1] == ' ') return WordWrap{line.substr(0, blank), line.substr(blank)};
  return WordWrap{line, {}};
}

}  // namespace kit
