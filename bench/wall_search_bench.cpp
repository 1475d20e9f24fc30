// SPDX-License-Identifier: Apache-2.0
// A text search over a 100,000-entry wall: every entry read from the file
// and each of its lines searched, for a text that no entry holds; against a
// C program that reads the same file in 1 MiB blocks and raises the
// letters of every line. In one scratch directory.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_wall.h"
#include "door/wall_search.h"
#include "wall/wall_entry.h"
#include "wall/wall_paths.h"
#include "wall/wall_reader.h"

namespace {

void BM_SearchWall(benchmark::State& state) {
  bench::TheScratch();
  bench::RunShell(std::string("cp ") + bench::kMaster + " " + wall::kWallName);
  for (auto _ : state) {
    wall::WallReader wall;
    wall.Open();
    int found = 0;
    while (const wall::WallEntry* entry = wall.Next())
      found += wall::EntryFits(*entry, wall::SearchMode::kText, "NOT ON THE WALL");
    wall.Close();
    if (found != 0) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{bench::kEntries} * int64_t{sizeof(wall::WallEntry)});
}
BENCHMARK(BM_SearchWall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchReference(benchmark::State& state) {
  bench::TheScratch();
  const char* argv[] = {SEARCH_REFERENCE, bench::kMaster, nullptr};
  for (auto _ : state) bench::Run(argv);
  state.SetBytesProcessed(state.iterations() * int64_t{bench::kEntries} * int64_t{sizeof(wall::WallEntry)});
}
BENCHMARK(BM_SearchReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
