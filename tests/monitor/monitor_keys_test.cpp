// SPDX-License-Identifier: Apache-2.0
#include "tools/monitor/monitor_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/base/sysop_keys.h"

namespace monitor {
namespace {

// Joins with two blanks, the same gap that stands between keys within a line. Help broken at
// different widths therefore joins to the same text.
std::string Joined(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : "  ") + line;
  return joined;
}

TEST(MonitorKeys, TheHelpLineNamesEachKeyWithItsWordsAndKeysInARowShareThem) {
  const std::string help = Joined(HelpLines(80));
  for (const kit::SysopKey& key : kit::SysopKeys()) EXPECT_NE(help.find(key.name), std::string::npos) << key.name;
  // The blanks are part of what is looked for: they show that an entry ends there and the next one
  // starts after the gap.
  for (const char* words : {"Alt-C chat  ", "  Up/Down time  ", "  F1-F10 page  "})
    EXPECT_NE(help.find(words), std::string::npos) << words << " in " << help;
  EXPECT_TRUE(help.ends_with("  Ctrl-] detach")) << help;
  EXPECT_EQ(help.find("F12"), std::string::npos) << "F12 shows the help and is not on it";
}

TEST(MonitorKeys, TheHelpBreaksBetweenKeysIntoLinesOfTheWidthGiven) {
  // These three entries take 39 columns with their gaps, so a fourth cannot fit into 40.
  EXPECT_EQ(HelpLines(40).front(), "Alt-C chat  Alt-H hang up  Up/Down time");
  for (int width : {80, 40, 24}) {
    const std::vector<std::string> lines = HelpLines(width);
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<size_t>(width)) << line;
      EXPECT_FALSE(line.starts_with(" ") || line.ends_with(" ")) << line;
    }
    // Equal text at each width means that a break neither loses, splits nor reorders a key.
    EXPECT_EQ(Joined(lines), Joined(HelpLines(80))) << width;
  }
  // Guards against a width that is ignored: the narrower help must really take more lines.
  EXPECT_GT(HelpLines(24).size(), HelpLines(40).size());
}

TEST(MonitorKeys, UsageHasALineForEverySysopKeyAndTheMonitorsOwn) {
  const std::string usage = KeysUsage();
  // The blanks around the name make it match as a whole word, not as part of a longer name.
  for (const kit::SysopKey& key : kit::SysopKeys())
    EXPECT_NE(usage.find("  " + std::string(key.name) + " "), std::string::npos) << key.name;
  for (const char* own : {"  F12 ", "  Ctrl-] "}) EXPECT_NE(usage.find(own), std::string::npos) << own;
  // The name is padded to eight columns, so Up is followed by six blanks.
  EXPECT_NE(usage.find("  Up      a minute more for the caller\n"), std::string::npos) << usage;
}

}  // namespace
}  // namespace monitor
