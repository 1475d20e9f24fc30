// SPDX-License-Identifier: Apache-2.0
// TrimWall of a 100,000-entry wall, against writing the records it keeps,
// against the shell's tail -c of them and an fsync, and (the older
// reference) copying the same file with a plain read and write loop, in
// one scratch directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_wall.h"
#include "wall/trim_wall.h"
#include "wall/wall_entry.h"
#include "wall/wall_paths.h"

namespace {

using bench::kEntries;
using bench::kErasedEvery;
using bench::kMaster;
using bench::TheScratch;

// The door's MaxEntries as the installed sample sets it.
constexpr uint32_t kMaxEntries = 255;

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
  for (auto _ : state) {
    state.PauseTiming();
    // The last trim's old wall is let go after its goodbye; the wall to
    // trim has long been on disk when a caller quits.
    wall::ReleaseOldWall();
    CopyFile(kMaster, wall::kWallName);
    bench::SyncFile(wall::kWallName);
    sync();
    state.ResumeTiming();
    wall::TrimWall(kMaxEntries, wall::LockWatch{60, nullptr});
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kEntries} * int64_t{sizeof(wall::WallEntry)});
}
// A fixed count: each run first copies and syncs 82 MB outside the timing.
BENCHMARK(BM_TrimWall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_CopyWall(benchmark::State& state) {
  TheScratch();
  for (auto _ : state) CopyFile(kMaster, "copy.dat");
  state.SetBytesProcessed(state.iterations() * int64_t{kEntries} * int64_t{sizeof(wall::WallEntry)});
}
BENCHMARK(BM_CopyWall)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shell's way of keeping the newest bytes of a file: tail -c of the
// bytes the trim keeps (255 records) into a new file, and an fsync of it.
void BM_TailKeptAndSync(benchmark::State& state) {
  TheScratch();
  sync();  // nothing another benchmark wrote is left for its fsync to wait for
  const std::string command = "tail -c " + std::to_string(255 * sizeof(wall::WallEntry)) + " " + kMaster +
                              " > kept.dat && sync kept.dat";
  for (auto _ : state) bench::RunShell(command);
}
BENCHMARK(BM_TailKeptAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the trim must write at the least: the kept records (the newest
// MaxEntries live ones), read from the end of the file and made durable
// as the trim makes its output.
void BM_CopyKept(benchmark::State& state) {
  TheScratch();
  constexpr int kKept = 255;
  // Enough records from the end to hold the kept live ones.
  constexpr int kSpan = kKept + kKept / (kErasedEvery - 1) + 1;
  static wall::WallEntry span[kSpan];
  static wall::WallEntry keptRecords[kKept];
  for (auto _ : state) {
    int in = open(kMaster, O_RDONLY);
    int out = open("kept.dat", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0) std::abort();
    const off_t from = static_cast<off_t>(kEntries - kSpan) * static_cast<off_t>(sizeof(wall::WallEntry));
    if (pread(in, span, sizeof span, from) != static_cast<ssize_t>(sizeof span)) std::abort();
    int first = kSpan;
    int kept = 0;
    while (first > 0 && kept < kKept) kept += !wall::IsErased(span[--first]);
    int gathered = 0;
    for (int i = first; i < kSpan; ++i)
      if (!wall::IsErased(span[i])) keptRecords[gathered++] = span[i];
    const ssize_t size = static_cast<ssize_t>(gathered * sizeof(wall::WallEntry));
    if (write(out, keptRecords, static_cast<size_t>(size)) != size || fsync(out) != 0) std::abort();
    close(in);
    close(out);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kKept} * int64_t{sizeof(wall::WallEntry)});
}
BENCHMARK(BM_CopyKept)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
