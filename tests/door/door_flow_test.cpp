// SPDX-License-Identifier: Apache-2.0
#include "door/door_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ArgumentCase {
  std::vector<std::string> args;  // after the program's name
  bool doorSys;
  bool door32;
};

TEST(DoorArguments, OnlyTheFirstArgumentChoosesTheDropFile) {
  const ArgumentCase cases[] = {
      {{}, false, false},
      {{"/DSYS"}, true, false},
      {{"-dsys"}, true, false},
      {{"/d32"}, false, true},
      {{"-D32"}, false, true},
      {{"D32"}, false, false},
      {{"/D32X"}, false, false},
      {{"/DSYS2"}, false, false},
      {{"+D32"}, false, false},
      {{"x", "/D32"}, false, false},
  };
  for (const ArgumentCase& c : cases) {
    std::vector<char*> argv{const_cast<char*>("scrawldoor")};
    std::vector<std::string> args = c.args;
    for (std::string& a : args) argv.push_back(a.data());
    int argc = static_cast<int>(argv.size());
    std::string what = args.empty() ? "(none)" : args[0];
    EXPECT_EQ(AsksForDoorSys(argc, argv.data()), c.doorSys) << what;
    EXPECT_EQ(AsksForDoor32(argc, argv.data()), c.door32) << what;
  }
}

}  // namespace
