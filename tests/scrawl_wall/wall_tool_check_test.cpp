// SPDX-License-Identifier: Apache-2.0
// The repair writes its wall as the trim does: a failure on the way leaves
// the old wall as it was, whole records and torn tail alike.
#include "tools/wall/wall_check.h"

#include <gtest/gtest.h>

#include "tools/wall/wall_target.h"
#include "wall/wall_world.h"

namespace walltool {
namespace {

class WallToolCheckTest : public WallWorld {};

TEST_F(WallToolCheckTest, AFailedRepairLeavesTheOldWallWhole) {
  std::vector<wall::WallEntry> wall = Numbered(3);
  wall[1].Author = wall::KillMark;
  WriteWall(wall);
  WriteBytes("scrawl.dat", Bytes("scrawl.dat") + std::string(10, 'z'));
  std::string before = Bytes("scrawl.dat");
  for (platform::FileOp failing : {platform::FileOp::kWrite, platform::FileOp::kFlush, platform::FileOp::kRename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    platform::SetFileFault([&](platform::FileOp op, const std::string& path) {
      return op == failing && path.find("scrawl.tmp") != std::string::npos ? ENOSPC : 0;
    });
    std::string out;
    EXPECT_HALT(CheckWall(FindWall(""), true, out), 101);
    platform::SetFileFault({});
    EXPECT_EQ(Bytes("scrawl.dat"), before);
  }
  std::string out;
  EXPECT_EQ(CheckWall(FindWall(""), true, out), 0);
  EXPECT_EQ(Bytes("scrawl.dat"), before.substr(0, 3 * sizeof(wall::WallEntry)));
}

}  // namespace
}  // namespace walltool
