// SPDX-License-Identifier: Apache-2.0
// The FTN exchange: scrawl-wall ftn import of packets of 10,000 and 100,000
// messages that the real ftn export wrote, into an empty wall, each run as
// the program (timed from its start, its peak resident memory taken from
// the kernel); and ftn export of a 255-entry wall none of whose entries was
// sent. Each against ftn_reference, a C program that reads the same bytes
// and writes the same output, made durable with one fsync.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/wall/wall_tool.h"
#include "wall/wall_entry.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSmallPacket = 10000;
constexpr int kLargePacket = 100000;
constexpr int kWallEntries = 255;

void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Wall(int entries) {
  std::string wall;
  for (int i = 0; i < entries; ++i) {
    wall::WallEntry e{};
    e.Lines[0] = "Entry number " + std::to_string(i) + " was here, and says so at some length";
    e.Lines[1] = "with a second line of graffiti on the wall";
    e.Author = "JOHN SMITH";
    e.Date = "3/7/94";
    wall.append(reinterpret_cast<const char*>(&e), sizeof e);
  }
  return wall;
}

void RunTool(std::vector<const char*> words) {
  words.insert(words.begin(), "scrawl-wall");
  std::string out;
  if (walltool::RunWallTool(static_cast<int>(words.size()), words.data(), out) != 0) std::abort();
}

// A scratch directory: a system whose export makes the packets, an
// importing one, an exporting one with its wall of 255, the reference's.
class Systems {
 public:
  Systems() {
    char pattern[] = "/tmp/scrawl-ftn-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    root_ = pattern;
    for (const char* d : {"maker", "maker/pkt", "in", "in/area", "out", "out/pkt", "ref"})
      fs::create_directory(root_ / d);
    // One packet of each size, as the import side takes it.
    Put(root_ / "maker/scrawl-ftn.conf",
        "address = 21:1/101\narea = SCRAWLBOX\norigin = A\noutbound = pkt\nmost_packet_bytes = 268435456\n");
    Put(root_ / "in/scrawl-ftn.conf",
        "address = 21:1/102\narea = SCRAWLBOX\norigin = B\ninbound = area\nmost_per_origin = 0\n"
        "most_packet_bytes = 268435456\n");
    Put(root_ / "out/scrawl-ftn.conf", "address = 21:1/101\narea = SCRAWLBOX\norigin = A\noutbound = pkt\n");
    Put(root_ / "out/scrawl.dat", Wall(kWallEntries));
    MakePacket(kSmallPacket, root_ / "small.pkt");
    MakePacket(kLargePacket, root_ / "large.pkt");
  }
  ~Systems() { fs::remove_all(root_); }

  const fs::path& Root() const { return root_; }

 private:
  // The packet the real export writes of a wall of `entries`.
  void MakePacket(int entries, const fs::path& to) {
    const std::string wall = (root_ / "maker").string();
    fs::remove(root_ / "maker/scrawl-ftn.state");
    Put(root_ / "maker/scrawl.dat", Wall(entries));
    RunTool({"--wall", wall.c_str(), "ftn", "export"});
    for (const auto& e : fs::directory_iterator(root_ / "maker/pkt")) fs::rename(e.path(), to);
  }

  fs::path root_;
};

Systems& TheSystems() {
  static Systems systems;
  return systems;
}

// The program run to its end through run_measured; its real time in
// seconds and its peak resident memory in KiB.
void Spawn(const std::vector<std::string>& args, double& seconds, long& peakKib) {
  const std::string measured = (TheSystems().Root() / "measured").string();
  std::vector<std::string> copies = {RUN_MEASURED, measured};
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int status = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) < 0 ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::abort();
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(measured);
  if (!(in >> seconds >> peakKib)) std::abort();
}

void Import(benchmark::State& state, const char* packet, int messages) {
  const fs::path& root = TheSystems().Root();
  const std::string wall = (root / "in").string();
  long peak = 0;
  for (auto _ : state) {
    fs::remove(root / "in/scrawl.dat");
    // A state to start from: without one the area would be taken as seen.
    Put(root / "in/scrawl-ftn.state", "# scrawl-wall ftn\n");
    fs::copy_file(root / packet, root / "in/area/00000001.pkt", fs::copy_options::overwrite_existing);
    double seconds;
    Spawn({SCRAWL_WALL, "--wall", wall, "ftn", "import"}, seconds, peak);
    state.SetIterationTime(seconds);
  }
  if (fs::file_size(root / "in/scrawl.dat") != messages * sizeof(wall::WallEntry)) std::abort();
  state.counters["peak_kib"] = static_cast<double>(peak);
}

void ImportReference(benchmark::State& state, const char* packet, int messages) {
  const fs::path& root = TheSystems().Root();
  long peak = 0;
  for (auto _ : state) {
    fs::copy_file(root / packet, root / "ref/00000001.pkt", fs::copy_options::overwrite_existing);
    double seconds;
    Spawn({FTN_REFERENCE, "import", (root / "ref/00000001.pkt").string(), (root / "ref/scrawl.dat").string()},
          seconds, peak);
    state.SetIterationTime(seconds);
  }
  if (fs::file_size(root / "ref/scrawl.dat") != messages * sizeof(wall::WallEntry)) std::abort();
  state.counters["peak_kib"] = static_cast<double>(peak);
}

void BM_FtnImport10k(benchmark::State& state) { Import(state, "small.pkt", kSmallPacket); }
void BM_FtnImport10kReference(benchmark::State& state) { ImportReference(state, "small.pkt", kSmallPacket); }
void BM_FtnImport100k(benchmark::State& state) { Import(state, "large.pkt", kLargePacket); }
void BM_FtnImport100kReference(benchmark::State& state) { ImportReference(state, "large.pkt", kLargePacket); }
BENCHMARK(BM_FtnImport10k)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FtnImport10kReference)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FtnImport100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_FtnImport100kReference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_FtnExportScan(benchmark::State& state) {
  const fs::path& root = TheSystems().Root();
  const std::string wall = (root / "out").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(root / "out/scrawl-ftn.state");
    for (const auto& e : fs::directory_iterator(root / "out/pkt")) fs::remove(e.path());
    state.ResumeTiming();
    RunTool({"--wall", wall.c_str(), "ftn", "export"});
  }
}
BENCHMARK(BM_FtnExportScan)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FtnExportReference(benchmark::State& state) {
  const fs::path& root = TheSystems().Root();
  for (auto _ : state) {
    double seconds;
    long peak;
    Spawn({FTN_REFERENCE, "export", (root / "out/scrawl.dat").string(), (root / "ref/export.pkt").string()}, seconds,
          peak);
  }
}
BENCHMARK(BM_FtnExportReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
