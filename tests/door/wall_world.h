// The kit at its start values and a fresh directory for each wall test,
// made the current one, with helpers that build entries and read the wall
// file back as raw bytes.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/record/wall_config.h"
#include "wall/wall_entry.h"
#include "door/write_entry.h"
#include "platform/files/files.h"
#include "support/kit_world.h"
#include "support/temp_dir.h"

class WallWorld : public KitWorld {
 protected:
  void SetUp() override {
    KitWorld::SetUp();
    scratch_ = std::make_unique<TempDir>();
    dir = scratch_->Path();
    WallConfig = {};
    WallConfig.MaxEntries = 255;
    EntriesWritten = 0;
  }
  void TearDown() override {
    scratch_.reset();
    KitWorld::TearDown();
  }

  // An entry whose first line names it, so that tests can tell entries apart.
  static WallEntry Entry(const std::string& name, const std::string& author = "JOHN SMITH",
                         const std::string& date = "3/7/94") {
    WallEntry entry{};
    entry.Lines[0] = name;
    entry.Author = author;
    entry.Date = date;
    return entry;
  }
  static std::vector<WallEntry> Numbered(int count) {
    std::vector<WallEntry> entries;
    for (int i = 1; i <= count; ++i) entries.push_back(Entry("entry " + std::to_string(i)));
    return entries;
  }
  static std::vector<std::string> NumberedNames(int from, int to) {
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i) names.push_back("entry " + std::to_string(i));
    return names;
  }

  static void WriteWall(const std::vector<WallEntry>& entries, const std::string& file = "scrawl.dat") {
    std::string bytes;
    for (const WallEntry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    WriteBytes(file, bytes);
  }
  static std::vector<WallEntry> ReadWallFile(const std::string& file = "scrawl.dat") {
    std::string bytes = Bytes(file);
    std::vector<WallEntry> entries(bytes.size() / sizeof(WallEntry));
    if (!entries.empty()) std::memcpy(entries.data(), bytes.data(), entries.size() * sizeof(WallEntry));
    return entries;
  }
  static std::vector<std::string> Names(const std::string& file = "scrawl.dat") {
    std::vector<std::string> names;
    for (const WallEntry& e : ReadWallFile(file)) names.push_back(e.Lines[0].Str());
    return names;
  }

  static std::string Bytes(const std::string& file) { return ReadBytes(file); }
  static bool Exists(const std::string& file) {
    struct stat st;
    return lstat(file.c_str(), &st) == 0;
  }

  std::string dir;  // the test's directory, removed afterwards

 private:
  std::unique_ptr<TempDir> scratch_;
};
