// SPDX-License-Identifier: Apache-2.0
#include "door/door_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/shown_text.h"

namespace {

struct ArgumentCase {
  std::vector<std::string> args;  // after the program's name
  const char* file;               // the drop file read
};

TEST(DoorArguments, OnlyTheFirstArgumentChoosesTheDropFile) {
  const ArgumentCase cases[] = {
      {{}, "DORINFO1.DEF"},
      {{"/DSYS"}, "DOOR.SYS"},
      {{"-dsys"}, "DOOR.SYS"},
      {{"/d32"}, "DOOR32.SYS"},
      {{"-D32"}, "DOOR32.SYS"},
      {{"D32"}, "DORINFO1.DEF"},
      {{"/D32X"}, "DORINFO1.DEF"},
      {{"/DSYS2"}, "DORINFO1.DEF"},
      {{"+D32"}, "DORINFO1.DEF"},
      {{"/"}, "DORINFO1.DEF"},
      {{"x", "/D32"}, "DORINFO1.DEF"},
  };
  for (const ArgumentCase& c : cases) {
    std::vector<char*> argv{const_cast<char*>("scrawldoor")};
    std::vector<std::string> args = c.args;
    for (std::string& a : args) argv.push_back(a.data());
    int argc = static_cast<int>(argv.size());
    std::string what = args.empty() ? "(none)" : args[0];
    EXPECT_EQ(platform::UpperCased(door::DropFileAskedFor(argc, argv.data()).fileName), c.file) << what;
  }
}

}  // namespace
