// TrimWall of a 100,000-entry wall, against writing the records it keeps
// and (the older reference) copying the same file with a plain read and
// write loop, in one scratch directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/record/wall_config.h"
#include "door/trim_wall.h"
#include "door/wall_entry.h"
#include "door/wall_paths.h"

namespace {

constexpr int kEntries = 100000;
constexpr int kErasedEvery = 10;  // one entry in ten marked erased
constexpr const char* kMaster = "master.dat";

void WriteAll(const char* path, const void* data, size_t size) {
  FILE* f = std::fopen(path, "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

// The scratch directory, made the current one for the whole run.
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
    std::vector<WallEntry> wall(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      WallEntry& e = wall[static_cast<size_t>(i)];
      e.Lines[0] = "Entry number " + std::to_string(i) + " was here, and says so at some length";
      e.Lines[1] = "with a second line of graffiti on the wall";
      e.Author = i % kErasedEvery == 0 ? std::string(KillMark) : std::string("JOHN SMITH");
      e.Date = "3/7/94";
    }
    WriteAll(kMaster, wall.data(), wall.size() * sizeof(WallEntry));
  }

  std::string path_;
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

// What a program that copies a file does: 64 KiB at a time.
void CopyFile(const char* from, const char* to) {
  int in = open(from, O_RDONLY);
  int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0) std::abort();
  static char buffer[65536];
  for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;)
    if (write(out, buffer, static_cast<size_t>(n)) != n) std::abort();
  close(in);
  close(out);
}

void BM_TrimWall(benchmark::State& state) {
  TheScratch();
  WallConfig.MaxEntries = 255;
  for (auto _ : state) {
    state.PauseTiming();
    CopyFile(kMaster, kWallName);
    state.ResumeTiming();
    TrimWall();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kEntries} * int64_t{sizeof(WallEntry)});
}
BENCHMARK(BM_TrimWall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyWall(benchmark::State& state) {
  TheScratch();
  for (auto _ : state) CopyFile(kMaster, "copy.dat");
  state.SetBytesProcessed(state.iterations() * int64_t{kEntries} * int64_t{sizeof(WallEntry)});
}
BENCHMARK(BM_CopyWall)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the trim must write at the least: the kept records (the newest
// MaxEntries live ones), read from the end of the file and made durable
// as the trim makes its output.
void BM_CopyKept(benchmark::State& state) {
  TheScratch();
  constexpr int kKept = 255;
  // Enough records from the end to hold the kept live ones.
  constexpr int kSpan = kKept + kKept / (kErasedEvery - 1) + 1;
  static WallEntry span[kSpan];
  static WallEntry keptRecords[kKept];
  for (auto _ : state) {
    int in = open(kMaster, O_RDONLY);
    int out = open("kept.dat", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0) std::abort();
    const off_t from = static_cast<off_t>(kEntries - kSpan) * static_cast<off_t>(sizeof(WallEntry));
    if (pread(in, span, sizeof span, from) != static_cast<ssize_t>(sizeof span)) std::abort();
    int first = kSpan;
    int kept = 0;
    while (first > 0 && kept < kKept) kept += !IsErased(span[--first]);
    int gathered = 0;
    for (int i = first; i < kSpan; ++i)
      if (!IsErased(span[i])) keptRecords[gathered++] = span[i];
    const ssize_t size = static_cast<ssize_t>(gathered * sizeof(WallEntry));
    if (write(out, keptRecords, static_cast<size_t>(size)) != size || fsync(out) != 0) std::abort();
    close(in);
    close(out);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kKept} * int64_t{sizeof(WallEntry)});
}
BENCHMARK(BM_CopyKept)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
