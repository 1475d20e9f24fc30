// SPDX-License-Identifier: Apache-2.0
// The lines of a drop file as its readers use them: numbered from 1, each
// cut to 255 characters, lines the file does not have read as empty.
#pragma once
#include <string>
#include <string_view>

namespace kit {

constexpr int kMaxDropLines = 31;
constexpr size_t kDropLineLength = 255;

struct DropLines {
  std::string line[kMaxDropLines + 1];  // element 0 is not used

  const std::string& operator[](int number) const { return line[number]; }
};

// The first 31 lines of a drop file's bytes, read as DOS text is: a line
// ends at CR LF, a lone LF or a lone CR, and ^Z ends the file.
DropLines SplitDropLines(std::string_view bytes);
// Each of lines 1 to `last` without its blanks at both ends.
void TrimDropLines(DropLines& lines, int last);

}  // namespace kit
