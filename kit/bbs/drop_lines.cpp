#include "kit/bbs/drop_lines.h"

#include "platform/halt.h"

namespace {
constexpr size_t kDropLineLength = 255;
}

void OpenDropFile(platform::TextFile& file, std::string_view path) {
  if (file.Open(path)) return;
  // The entry was found, so it is there but refused: a directory of that
  // name, or a file the door may not read. DOS calls both access denied.
  platform::RunError(5, path);
}

void ReadDropLines(platform::TextFile& file, DropLines& lines, int first, int last) {
  bool more = true;
  for (int n = first; n <= last; ++n) {
    lines.line[n].clear();
    if (more) more = file.ReadLine(lines.line[n], kDropLineLength);
    if (!more) lines.line[n].clear();
  }
}
