// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_files.h"

#include <dirent.h>

#include <algorithm>

#include "platform/files/files.h"

namespace ftn {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  if (platform::KindOf(path) == platform::EntryKind::kNone) return false;
  platform::DosFile file;
  file.ResetForReading(path, 1);
  bytes.resize(file.SizeInBytes());
  if (!bytes.empty()) bytes.resize(file.ReadAt(0, bytes.data(), static_cast<uint32_t>(bytes.size())));
  file.Close();
  return true;
}

std::vector<std::string> DirectoryNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace ftn
