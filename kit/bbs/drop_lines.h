// The lines of a drop file as its readers use them: numbered from 1, each
// cut to 255 characters, lines the file does not have read as empty.
#pragma once
#include <string>
#include <string_view>

#include "platform/files/files.h"

constexpr int kMaxDropLines = 31;

struct DropLines {
  std::string line[kMaxDropLines + 1];  // element 0 is not used

  const std::string& operator[](int number) const { return line[number]; }
};

// Opens an existing drop file; one that cannot be opened, or is not a
// regular file, is a run-time error.
void OpenDropFile(platform::TextFile& file, std::string_view path);
// Lines `first` to `last` of the file, read in order from where it stands.
void ReadDropLines(platform::TextFile& file, DropLines& lines, int first, int last);
