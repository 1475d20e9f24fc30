// SPDX-License-Identifier: Apache-2.0
// DOS names to Linux paths. The exact spelling is tried first, so that the
// usual case costs one lstat and no directory is read.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/files/file_support.h"
#include "platform/files/files.h"
#include "platform/text/shown_text.h"

namespace platform {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of the directory `dir` in the one open as `dirFd` that is
// `name` but for case; of several, the first in byte order, so that the
// choice does not depend on the directory's order.
bool FindIgnoringCaseIn(int dirFd, const std::string& dir, std::string_view name, std::string& found) {
  bool any = false;
  ForEachName(dirFd, dir, [&](std::string_view candidate) {
    if (!SameIgnoringCase(candidate, name)) return;
    if (!any || candidate < found) found.assign(candidate);
    any = true;
  });
  return any;
}

}  // namespace

bool FindIgnoringCaseAt(int dirFd, std::string_view name, std::string& found) {
  return FindIgnoringCaseIn(dirFd, ".", name, found);
}

std::string ResolvePath(std::string_view dosName) {
  std::string path(dosName);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || Exists(path)) return path;

  std::string resolved;
  resolved.reserve(path.size());
  std::string match;
  // Once a part matches nothing, nothing below it can exist.
  bool searching = true;
  for (size_t start = 0;;) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view part(path.data() + start, end - start);
    const size_t dirLength = resolved.size();
    resolved += part;
    // The whole path as spelt was looked at already.
    const bool knownMissing = end == path.size() && resolved == path;
    if (searching && !part.empty() && part != "." && part != ".." && (knownMissing || !Exists(resolved))) {
      if (FindIgnoringCaseIn(AT_FDCWD, resolved.substr(0, dirLength), part, match)) {
        resolved.replace(dirLength, part.size(), match);
      } else {
        searching = false;
      }
    }
    if (end == path.size()) break;
    resolved += '/';
    start = end + 1;
  }
  return resolved;
}

}  // namespace platform
