// SPDX-License-Identifier: Apache-2.0
// The wall tool's erase and repair while doors on other nodes append and
// trim: nothing written is lost, only the entries the tool names are erased,
// and the wall is whole at the end.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <set>

#include "platform/clock/clock.h"
#include "tools/wall/wall_check.h"
#include "tools/wall/wall_erase.h"
#include "tools/wall/wall_target.h"
#include "wall/node_processes.h"
#include "wall/trim_wall.h"
#include "wall/wall_file.h"
#include "wall/wall_lock.h"
#include "wall/wall_world.h"

namespace walltool {
namespace {

constexpr int kNodes = 4;
constexpr int kActions = 60;
// Fewer than the trims keep (255) in all: only erasing takes entries away.
constexpr int kMostPerNode = 60;

class WallToolNodesTest : public WallWorld {
 protected:
  void SetUp() override {
    WallWorld::SetUp();
    // The tool's wait for the lock is real time: the fake clock would let
    // it give up at once while a node holds the lock.
    platform::InstallClock(nullptr);
  }

  // A node that died in the middle of writing a record, where a door
  // appends: after the last whole record.
  static void Tear(const std::string& wall) {
    wall::WallLock lock(wall, wall::LockWatch{60, nullptr});
    std::fstream file(wall, std::ios::binary | std::ios::in | std::ios::out);
    const auto whole = std::filesystem::file_size(wall) / sizeof(wall::WallEntry) * sizeof(wall::WallEntry);
    file.seekp(static_cast<std::streamoff>(whole));
    file << std::string(300, 'z');
  }

  // Each node writes entries, now and then trimming the wall, until the
  // sysop is done or it has written kMostPerNode; it leaves the count of its entries in its directory.
  std::vector<pid_t> StartNodes() {
    std::vector<pid_t> children;
    for (int node = 1; node <= kNodes; ++node) {
      std::string nodeDir = dir + "/node" + std::to_string(node);
      std::filesystem::create_directories(nodeDir);
      std::filesystem::create_symlink("../shared/scrawl.dat", nodeDir + "/scrawl.dat");
      children.push_back(Spawn([nodeDir, node, this] {
        std::filesystem::current_path(nodeDir);
        std::mt19937 random(static_cast<unsigned>(node));
        int n = 0;
        while (n < kMostPerNode && !Exists(dir + "/stop")) {
          wall::AppendEntry(NodeEntry(node, ++n), kTestWatch);
          if (random() % 100 < 15) Trim();
          usleep(static_cast<useconds_t>(random() % 6000));
        }
        std::ofstream("count") << n;
      }));
    }
    return children;
  }

  int Written(int node) {
    int n = 0;
    std::ifstream(dir + "/node" + std::to_string(node) + "/count") >> n;
    return n;
  }
};

TEST_F(WallToolNodesTest, EraseAndRepairWhileNodesAppendLoseNothing) {
  std::filesystem::create_directories("shared");
  WriteWall({}, "shared/scrawl.dat");
  std::vector<pid_t> children = StartNodes();

  // The sysop, through node 1's link, as the tool finds the wall.
  std::string wall = FindWall(dir + "/node1");
  std::mt19937 random(99);
  std::set<std::string> erased;
  int repairs = 0;
  for (int done = 0; done < kActions; ++done) {
    std::string out;
    if (random() % 2 == 0) {
      // A crash on a node, and a repair soon after while the nodes go on.
      Tear(wall);
      if (CheckWall(wall, true, out) == 0 && out.find(", dropped") != std::string::npos) ++repairs;
    } else {
      uint32_t records = static_cast<uint32_t>(std::filesystem::file_size(wall) / sizeof(wall::WallEntry));
      if (records == 0) continue;
      // A trim on a node may shorten the wall between the look and the
      // erase; the tool then refuses the number and erases nothing.
      try {
        EraseEntries(wall, {1 + static_cast<uint32_t>(random() % records)}, false, out);
      } catch (const platform::HaltCalled& halt) {
        EXPECT_EQ(halt.code, 64);
      }
      // Each entry erased is a line of the listing, its first line last.
      std::istringstream listing(out);
      for (std::string row; std::getline(listing, row);)
        if (size_t at = row.find("node "); at != std::string::npos) erased.insert(row.substr(at));
    }
    usleep(static_cast<useconds_t>(random() % 1000));
  }
  WriteBytes("stop", "");
  for (pid_t child : children) {
    int status = WaitFor(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "node process ended with " << status;
  }

  EXPECT_GT(erased.size(), 10u) << "the tool erased little: the test proves little";
  EXPECT_GT(repairs, 10) << "few repairs found a torn record";
  std::map<std::string, int> present;
  for (const wall::WallEntry& entry : ReadWallFile(wall)) {
    EXPECT_TRUE(IsWhole(entry)) << entry.Lines[0].Str();
    std::string name = entry.Lines[0].Str();
    ++present[name];
    EXPECT_EQ(wall::IsErased(entry), erased.count(name) == 1) << name;
  }
  int written = 0;
  for (int node = 1; node <= kNodes; ++node)
    for (int n = 1; n <= Written(node); ++n, ++written) {
      std::string name = EntryName(node, n);
      if (erased.count(name))
        EXPECT_LE(present[name], 1) << name << " stands twice";
      else
        EXPECT_EQ(present[name], 1) << name << " was written and never erased";
    }
  EXPECT_GT(written, 4 * kNodes) << "the nodes wrote little while the tool worked";
  EXPECT_EQ(Bytes(wall).size() % sizeof(wall::WallEntry), 0u);
  EXPECT_TRUE(std::filesystem::is_symlink("node1/scrawl.dat"));
}

}  // namespace
}  // namespace walltool
