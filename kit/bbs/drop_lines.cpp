#include "kit/bbs/drop_lines.h"

#include "platform/halt.h"

namespace {
constexpr size_t kDropLineLength = 255;
}

void OpenDropFile(platform::TextFile& file, std::string_view path) {
  // A FIFO or a device would hold the door or feed it for ever.
  if (file.OpenRegular(path)) return;
  // The entry was found, so it is there but refused: a file the door may
  // not read. DOS calls that access denied.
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
