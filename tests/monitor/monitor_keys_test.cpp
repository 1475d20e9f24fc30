// SPDX-License-Identifier: Apache-2.0
#include "tools/monitor/monitor_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/base/sysop_keys.h"

namespace monitor {
namespace {

TEST(MonitorKeys, TheHelpLineNamesEachKeyOnceAndBreaksBetweenKeysWhereItMust) {
  EXPECT_EQ(HelpLines(80), std::vector<std::string>{
                               "Alt-C chat  Alt-H hang up  Up/Down time  F1-F10 page  Alt-D snoop  Ctrl-] detach"});
  // Narrower, or with keys to come: more lines, none wider, the same keys.
  EXPECT_EQ(HelpLines(40),
            (std::vector<std::string>{"Alt-C chat  Alt-H hang up  Up/Down time", "F1-F10 page  Alt-D snoop  Ctrl-] detach"}));
  const std::vector<std::string> lines = HelpLines(24);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 24u) << line;
    joined += (joined.empty() ? "" : "  ") + line;
  }
  EXPECT_EQ(joined, HelpLines(80).front());
}

TEST(MonitorKeys, UsageHasALineForEverySysopKeyAndTheMonitorsOwn) {
  const std::string usage = KeysUsage();
  for (const SysopKey& key : SysopKeys())
    EXPECT_NE(usage.find("  " + std::string(key.name) + " "), std::string::npos) << key.name;
  for (const char* own : {"  F12 ", "  Ctrl-] "}) EXPECT_NE(usage.find(own), std::string::npos) << own;
  EXPECT_NE(usage.find("  Up      a minute more for the caller\n"), std::string::npos) << usage;
}

}  // namespace
}  // namespace monitor
