// SPDX-License-Identifier: Apache-2.0
// Walls written and read back as raw bytes, for the tests of the wall's
// storage, of the door and of the wall tool: entries that name themselves,
// and the file's records, names and bytes.
#pragma once
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "wall/wall_entry.h"

struct WallFiles {
  // An entry whose first line names it, so that tests can tell entries apart.
  static wall::WallEntry Entry(const std::string& name, const std::string& author = "JOHN SMITH",
                         const std::string& date = "3/7/94") {
    wall::WallEntry entry{};
    entry.Lines[0] = name;
    entry.Author = author;
    entry.Date = date;
    return entry;
  }
  static std::vector<wall::WallEntry> Numbered(int count) {
    std::vector<wall::WallEntry> entries;
    for (int i = 1; i <= count; ++i) entries.push_back(Entry("entry " + std::to_string(i)));
    return entries;
  }
  static std::vector<std::string> NumberedNames(int from, int to) {
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i) names.push_back("entry " + std::to_string(i));
    return names;
  }

  static void WriteWall(const std::vector<wall::WallEntry>& entries, const std::string& file = "scrawl.dat") {
    std::string bytes;
    for (const wall::WallEntry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    WriteBytes(file, bytes);
  }
  static std::vector<wall::WallEntry> ReadWallFile(const std::string& file = "scrawl.dat") {
    std::string bytes = Bytes(file);
    std::vector<wall::WallEntry> entries(bytes.size() / sizeof(wall::WallEntry));
    if (!entries.empty()) std::memcpy(entries.data(), bytes.data(), entries.size() * sizeof(wall::WallEntry));
    return entries;
  }
  static std::vector<std::string> Names(const std::string& file = "scrawl.dat") {
    std::vector<std::string> names;
    for (const wall::WallEntry& e : ReadWallFile(file)) names.push_back(e.Lines[0].Str());
    return names;
  }

  static std::string Bytes(const std::string& file) { return ReadBytes(file); }
  static bool Exists(const std::string& file) {
    struct stat st;
    return lstat(file.c_str(), &st) == 0;
  }
};
