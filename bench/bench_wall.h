// SPDX-License-Identifier: Apache-2.0
// The 100,000-entry wall the wall benchmarks work on, written once into a
// scratch directory that is the current one for the whole run.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "wall/wall_entry.h"

namespace bench {

constexpr int kEntries = 100000;
constexpr int kErasedEvery = 10;  // one entry in ten marked erased
constexpr const char* kMaster = "master.dat";

inline void WriteAll(const char* path, const void* data, size_t size) {
  FILE* f = std::fopen(path, "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/scrawl-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
    WriteMaster();
  }
  ~Scratch() {
    std::filesystem::current_path("/");
    std::filesystem::remove_all(path_);
  }

 private:
  static void WriteMaster() {
    std::vector<wall::WallEntry> wall(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      wall::WallEntry& e = wall[static_cast<size_t>(i)];
      e.Lines[0] = "Entry number " + std::to_string(i) + " was here, and says so at some length";
      e.Lines[1] = "with a second line of graffiti on the wall";
      e.Author = i % kErasedEvery == 0 ? std::string(wall::KillMark) : std::string("JOHN SMITH");
      e.Date = "3/7/94";
    }
    WriteAll(kMaster, wall.data(), wall.size() * sizeof(wall::WallEntry));
  }

  std::string path_;
};

inline void SyncFile(const char* path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0 || fsync(fd) != 0 || close(fd) != 0) std::abort();
}

// Runs a program with its output to /dev/null and waits for it; any
// failure aborts.
inline void Run(const char* const* argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

inline void RunShell(const std::string& command) {
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  Run(argv);
}

inline Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

}  // namespace bench
