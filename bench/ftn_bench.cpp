// SPDX-License-Identifier: Apache-2.0
// The FTN exchange: scrawl-wall ftn import of a packet of 10,000 messages
// into an empty wall, and ftn export of a 255-entry wall none of whose
// entries was sent; each against ftn_reference, a C program that reads the
// same bytes and writes the same output, made durable with one fsync. The
// tool runs in this process, its state and output put back between runs.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ftn/ftn_echomail.h"
#include "ftn/ftn_packet.h"
#include "tools/wall/wall_tool.h"
#include "wall/wall_entry.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 10000;
constexpr int kWallEntries = 255;

void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A scratch directory of an importing and an exporting system.
class Systems {
 public:
  Systems() {
    char pattern[] = "/tmp/scrawl-ftn-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    root_ = pattern;
    for (const char* d : {"in", "in/area", "out", "out/pkt", "ref"}) fs::create_directory(root_ / d);
    Put(root_ / "in/scrawl-ftn.conf", "address = 21:1/102\narea = SCRAWLBOX\norigin = B\ninbound = area\n");
    Put(root_ / "out/scrawl-ftn.conf", "address = 21:1/101\narea = SCRAWLBOX\norigin = A\noutbound = pkt\n");
    Put(root_ / "packet.pkt", MakePacket());
    std::string wall;
    for (int i = 0; i < kWallEntries; ++i) {
      WallEntry e{};
      e.Lines[0] = "Entry number " + std::to_string(i) + " was here, and says so at some length";
      e.Lines[1] = "with a second line of graffiti on the wall";
      e.Author = "JOHN SMITH";
      e.Date = "3/7/94";
      wall.append(reinterpret_cast<const char*>(&e), sizeof e);
    }
    Put(root_ / "out/scrawl.dat", wall);
  }
  ~Systems() { fs::remove_all(root_); }

  const fs::path& Root() const { return root_; }

 private:
  static std::string MakePacket() {
    std::string bytes;
    ftn::AppendPacketHeader({{21, 1, 101, 0}, {21, 1, 102, 0}, "", {2027, 0, 1, 0, 0, 0}, true}, bytes);
    for (int i = 0; i < kMessages; ++i) {
      std::string line = "Message " + std::to_string(i) + " on the shared wall, with some words to wrap";
      std::vector<std::string_view> lines = {line, "and a second line of graffiti"};
      ftn::EchoOut echo{"SCRAWLBOX", {21, 1, 101, 0}, static_cast<uint32_t>(i), 0, lines, "bench", "A"};
      ftn::PackedMessage m;
      m.orig = {21, 1, 101, 0};
      m.dest = {21, 1, 102, 0};
      m.dateTime = "01 Jan 27  12:00:00";
      m.from = "Alice";
      m.to = "All";
      m.subject = "Scrawlbox wall";
      m.body = ftn::EchoBody(echo);
      ftn::AppendPackedMessage(m, bytes);
    }
    ftn::AppendPacketEnd(bytes);
    return bytes;
  }

  fs::path root_;
};

Systems& TheSystems() {
  static Systems systems;
  return systems;
}

void RunTool(std::vector<const char*> words) {
  words.insert(words.begin(), "scrawl-wall");
  std::string out;
  if (walltool::RunWallTool(static_cast<int>(words.size()), words.data(), out) != 0) std::abort();
}

void RunReference(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = FTN_REFERENCE;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int status = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) < 0 ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::abort();
}

void BM_FtnImport(benchmark::State& state) {
  const fs::path& root = TheSystems().Root();
  const std::string wall = (root / "in").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(root / "in/scrawl.dat");
    fs::remove(root / "in/scrawl-ftn.state");
    fs::copy_file(root / "packet.pkt", root / "in/area/00000001.pkt", fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    RunTool({"--wall", wall.c_str(), "ftn", "import"});
  }
  if (fs::file_size(root / "in/scrawl.dat") != kMessages * sizeof(WallEntry)) std::abort();
}
BENCHMARK(BM_FtnImport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FtnImportReference(benchmark::State& state) {
  const fs::path& root = TheSystems().Root();
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(root / "packet.pkt", root / "ref/00000001.pkt", fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    RunReference({"import", (root / "ref/00000001.pkt").string(), (root / "ref/scrawl.dat").string()});
  }
  if (fs::file_size(root / "ref/scrawl.dat") != kMessages * sizeof(WallEntry)) std::abort();
}
BENCHMARK(BM_FtnImportReference)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  for (auto _ : state)
    RunReference({"export", (root / "out/scrawl.dat").string(), (root / "ref/export.pkt").string()});
}
BENCHMARK(BM_FtnExportReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
