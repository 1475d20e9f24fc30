#include "kit/bbs/drop_lines.h"

#include <cerrno>

#include "platform/halt.h"

namespace {
constexpr size_t kDropLineLength = 255;
}

void OpenDropFile(platform::TextFile& file, std::string_view path) {
  errno = 0;
  if (file.Open(path)) return;
  // The file was there a moment ago; whatever keeps it shut is reported.
  int err = errno;
  platform::RunError(err != 0 ? platform::DosErrorCode(err, false) : 2, path);
}

void ReadDropLines(platform::TextFile& file, DropLines& lines, int first, int last) {
  bool more = true;
  for (int n = first; n <= last; ++n) {
    lines.line[n].clear();
    if (more) more = file.ReadLine(lines.line[n], kDropLineLength);
    if (!more) lines.line[n].clear();
  }
}
