// SPDX-License-Identifier: Apache-2.0
// Several door processes on one wall, and a trim killed part-way: the wall
// loses nothing that was written and is whole at every moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <set>

#include "node_processes.h"
#include "wall/trim_wall.h"
#include "wall/wall_file.h"
#include "wall_world.h"

namespace {

// Runs real child processes against one shared wall and then judges the file they leave. RunNodes
// gives each node a directory with a link to the wall, lets all of them append, erase and trim at
// once, waits for them and trims a last time. Each node logs the erases that succeeded, and the
// tests hold these logs against the records still present. The last test instead kills a trim at
// random moments and accepts only the old wall or the new one.
constexpr int kNodes = 8;
// 8 * 25 = 200 entries in all. The first test expects each one that was not erased to be present,
// so the total must not pass the maxEntries it runs with.
constexpr int kEntriesPerNode = 25;

}  // namespace

class WallNodesTest : public WallWorld {
 protected:
  // Each node writes its entries; between them it erases an entry it has
  // just read (a caller takes a moment to press E) or trims the wall.
  void RunNodes(const std::string& root) {
    for (int node = 1; node <= kNodes; ++node) {
      std::string nodeDir = root + "/node" + std::to_string(node);
      std::filesystem::create_directories(nodeDir);
      std::filesystem::create_symlink("../shared/scrawl.dat", nodeDir + "/scrawl.dat");
    }
    std::vector<pid_t> children;
    for (int node = 1; node <= kNodes; ++node) {
      children.push_back(Spawn([&, node] {
        std::filesystem::current_path(root + "/node" + std::to_string(node));
        std::ofstream log("erased.log");
        // Seeded by node number, so each node draws the same sequence on every run; what varies is
        // how the processes interleave.
        std::mt19937 random(static_cast<unsigned>(node));
        for (int n = 1; n <= kEntriesPerNode; ++n) {
          wall::AppendEntry(NodeEntry(node, n), kTestWatch);
          // 0 to 34 tries an erase, 35 to 54 trims, and 55 to 99 goes straight to the next append.
          int action = static_cast<int>(random() % 100);
          if (action < 35) {
            platform::DosFile wall;
            wall.Reset("scrawl.dat", sizeof(wall::WallEntry));
            uint32_t records = wall.FileSize();
            // An empty wall has nothing to pick, and the modulo below would divide by zero.
            if (records == 0) continue;
            uint32_t index = static_cast<uint32_t>(random() % records);
            wall::WallEntry seen;
            wall.Seek(index);
            wall.Read(&seen);
            // Closed before the pause, so other nodes may move, mark or drop the record in the
            // meantime. EraseEntry then has to find it again from `seen`.
            wall.Close();
            usleep(static_cast<useconds_t>(random() % 3000));
            if (wall::EraseEntry(index + 1, seen, kTestWatch) == wall::EraseResult::kErased)
              log << seen.Lines[0].Str() << '\n' << std::flush;
          } else if (action < 55) {
            Trim();
          }
        }
      }));
    }
    for (pid_t child : children) {
      int status = WaitFor(child);
      // The message shows the raw wait status, not the exit code: a child that ended with 99
      // appears as 99 * 256 = 25344.
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "node process ended with " << status;
    }
    // This trim drops entries marked after the nodes' own last trims. It also leaves the process
    // in node1, which is why the tests name the wall by a path from `dir`.
    std::filesystem::current_path(root + "/node1");
    Trim();
  }

  static std::set<std::string> Erased(const std::string& root) {
    std::set<std::string> erased;
    for (int node = 1; node <= kNodes; ++node) {
      std::ifstream log(root + "/node" + std::to_string(node) + "/erased.log");
      // A set, so a name logged by more than one node counts once.
      for (std::string name; std::getline(log, name);) erased.insert(name);
    }
    return erased;
  }
};

TEST_F(WallNodesTest, EightNodesLoseNoEntryAndEraseOnlyWhatTheySaw) {
  std::filesystem::create_directories("shared");
  RunNodes(dir);

  std::string bytes = Bytes(dir + "/shared/scrawl.dat");
  ASSERT_EQ(bytes.size() % sizeof(wall::WallEntry), 0u);
  std::set<std::string> erased = Erased(dir);
  std::map<std::string, int> present;
  for (const wall::WallEntry& entry : ReadWallFile(dir + "/shared/scrawl.dat")) {
    EXPECT_TRUE(IsWhole(entry)) << entry.Lines[0].Str();
    EXPECT_FALSE(wall::IsErased(entry)) << "the last trim drops every erased entry";
    ++present[entry.Lines[0].Str()];
  }
  EXPECT_FALSE(erased.empty()) << "the nodes erased nothing: the test proves little";
  for (int node = 1; node <= kNodes; ++node)
    for (int n = 1; n <= kEntriesPerNode; ++n) {
      std::string name = EntryName(node, n);
      if (erased.count(name))
        EXPECT_EQ(present[name], 0) << name << " was erased";
      else
        EXPECT_EQ(present[name], 1) << name << " was written and never erased";
    }
  for (int node = 1; node <= kNodes; ++node)
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/node" + std::to_string(node) + "/scrawl.dat"));
}

TEST_F(WallNodesTest, EightNodesWithASmallWallKeepOrderAndWholeRecords) {
  // Set before the fork, so every child inherits it. Entries now also drop out by age, so a
  // missing name proves nothing here; only order, doubles and whole records are checked.
  maxEntries = 20;
  std::filesystem::create_directories("shared");
  RunNodes(dir);

  std::vector<wall::WallEntry> wall = ReadWallFile(dir + "/shared/scrawl.dat");
  EXPECT_EQ(Bytes(dir + "/shared/scrawl.dat").size(), wall.size() * sizeof(wall::WallEntry));
  EXPECT_LE(wall.size(), 20u);
  std::set<std::string> erased = Erased(dir);
  std::map<int, int> lastOfNode;
  std::set<std::string> seen;
  for (const wall::WallEntry& entry : wall) {
    ASSERT_TRUE(IsWhole(entry)) << entry.Lines[0].Str();
    std::string name = entry.Lines[0].Str();
    EXPECT_TRUE(seen.insert(name).second) << name << " stands twice";
    EXPECT_EQ(erased.count(name), 0u) << name << " was erased";
    int node = 0, n = 0;
    std::sscanf(name.c_str(), "node %d entry %d", &node, &n);
    // lastOfNode starts at 0 and entries at 1, so a node's first one passes. Order between
    // different nodes is not checked.
    EXPECT_GT(n, lastOfNode[node]) << "a node's entries keep their order";
    lastOfNode[node] = n;
  }
}

TEST_F(WallNodesTest, ATrimKilledAnywhereLeavesTheOldWallOrTheNew) {
  std::vector<wall::WallEntry> old;
  for (int n = 1; n <= 300; ++n) old.push_back(NodeEntry(1, n));
  // Marks indexes 0, 3, 6 and so on, 100 of the 300. Of the 200 live entries the trim keeps the
  // newest 150.
  for (size_t i = 0; i < old.size(); i += 3) old[i].Author = wall::KillMark;
  maxEntries = 150;
  WriteWall(old);
  std::string oldBytes = Bytes("scrawl.dat");

  // One undisturbed trim supplies both the expected new bytes and the time span over which the
  // kills are spread.
  auto started = std::chrono::steady_clock::now();
  Trim();
  auto trimTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  std::string newBytes = Bytes("scrawl.dat");
  ASSERT_EQ(newBytes.size(), 150 * sizeof(wall::WallEntry));

  std::mt19937 random(7);
  int killedMidway = 0;
  for (int trial = 0; trial < 50; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    WriteBytes("scrawl.dat", oldBytes);
    // The child sends a byte just before it trims, so the delay counts from there and not from the
    // fork. The parent closes its own write end, so that its read ends instead of hanging if the
    // child dies early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = Spawn([&] {
      close(ready[0]);
      ASSERT_EQ(write(ready[1], "x", 1), 1);
      Trim();
    });
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // From 0 up to the measured time; the + 1 includes that end and keeps the divisor from being
    // zero.
    usleep(static_cast<useconds_t>(random() % (trimTime.count() + 1)));
    kill(child, SIGKILL);
    // A child that finished before the signal exited normally and is not counted.
    if (WIFSIGNALED(WaitFor(child))) ++killedMidway;

    ASSERT_TRUE(Exists("scrawl.dat")) << "the wall is gone";
    std::string now = Bytes("scrawl.dat");
    ASSERT_TRUE(now == oldBytes || now == newBytes) << "the wall holds " << now.size() << " bytes of neither";
    Trim();  // the lock went with the killed process; the next trim finishes the work
    ASSERT_EQ(Bytes("scrawl.dat"), newBytes);
  }
  EXPECT_GT(killedMidway, 0) << "no trial killed the trim while it ran";
}
