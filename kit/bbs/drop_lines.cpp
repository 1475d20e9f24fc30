// SPDX-License-Identifier: Apache-2.0
#include "kit/bbs/drop_lines.h"

#include <algorithm>

#include "kit/bbs/drop_conversions.h"

namespace kit {

namespace {
// Cuts a drop file's bytes into numbered lines, and trims them for readers that ask for it.
constexpr char kEndOfFile = 26;  // ^Z
}

DropLines SplitDropLines(std::string_view bytes) {
  DropLines lines;
  size_t at = 0;
  for (int n = 1; n <= kMaxDropLines && at < bytes.size(); ++n) {
    size_t end = bytes.find_first_of(std::string_view("\r\n\x1a", 3), at);
    if (end == std::string_view::npos) end = bytes.size();
    // ^Z at the start of a line adds no line; text before a ^Z is still kept.
    if (end == at && end < bytes.size() && bytes[end] == kEndOfFile) break;
    // Only the stored text is cut; the search goes on after the real line end.
    lines.line[n] = std::string(bytes.substr(at, std::min(end - at, kDropLineLength)));
    if (end == bytes.size() || bytes[end] == kEndOfFile) break;
    at = end + 1;
    if (bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

void TrimDropLines(DropLines& lines, int last) {
  for (int n = 1; n <= last; ++n) lines.line[n] = std::string(TrimBlanks(lines[n]));
}

}  // namespace kit
