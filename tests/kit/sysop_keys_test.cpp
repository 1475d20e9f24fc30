// SPDX-License-Identifier: Apache-2.0
// The sysop keys' table against the keys its names say and against the
// guide's table of them, and the keys acting as their rows say.
#include "kit/base/sysop_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/base/exit_codes.h"
#include "kit/term/comm.h"
#include "kit/term/console.h"
#include "kit/term/watch.h"
#include "platform/keyboard/keyboard.h"
#include "support/kit_world.h"

namespace key = platform::key;

namespace {

// "F1-F10" and "F1 ... F9" as each key's name; any other name as it is.
std::vector<std::string> KeyNames(std::string name) {
  for (const std::string_view dash : {"-", " ... "}) {
    const size_t at = name.find(dash);
    if (name.size() < 2 || name[0] != 'F' || at == std::string::npos) continue;
    const int from = std::stoi(name.substr(1, at - 1));
    const int to = std::stoi(name.substr(at + dash.size() + 1));
    std::vector<std::string> names;
    for (int n = from; n <= to; ++n) names.push_back("F" + std::to_string(n));
    return names;
  }
  return {name};
}

// The code of a key's name as the guide writes it; 0 for a name no key has.
uint16_t CodeOfName(const std::string& name) {
  const struct {
    const char* name;
    uint16_t code;
  } kNamed[] = {{"Up", key::kUp},     {"Down", key::kDown}, {"Left", key::kLeft}, {"Right", key::kRight},
                {"Home", key::kHome}, {"End", key::kEnd},   {"PgUp", key::kPgUp}, {"PgDn", key::kPgDn},
                {"Ins", key::kIns},   {"Del", key::kDel},   {"F11", key::kF11},   {"F12", key::kF12}};
  for (const auto& named : kNamed)
    if (name == named.name) return named.code;
  if (name.size() == 5 && name.rfind("Alt-", 0) == 0)
    return platform::KeyCodeOf(static_cast<uint8_t>(name[4])) & 0xFF00;
  if (name.size() >= 2 && name[0] == 'F' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
    const int n = std::stoi(name.substr(1));
    if (n >= 1 && n <= 10) return static_cast<uint16_t>(key::kF1 + ((n - 1) << 8));
  }
  return 0;
}

// The first cells of the guide's table of the sysop's keys, "Up, Down
// (grey or keypad)" as Up and Down.
std::set<std::string> GuideKeys() {
  std::ifstream file(SCRAWL_TEST_DATA "/../../docs/line-and-console.md");
  std::set<std::string> names;
  bool inTable = false;
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("| Key | Effect |", 0) == 0) inTable = true;
    if (!inTable) continue;
    if (line.rfind("|", 0) != 0) break;
    if (line.rfind("| Key", 0) == 0 || line.rfind("|-", 0) == 0) continue;
    std::string cell = line.substr(2, line.find(" |", 1) - 2);
    cell = cell.substr(0, cell.find(" ("));
    std::stringstream words(cell);
    for (std::string word; std::getline(words, word, ',');) {
      if (word.front() == ' ') word.erase(0, 1);
      for (const std::string& name : KeyNames(word)) names.insert(name);
    }
  }
  return names;
}

TEST(SysopKeyTable, EachRowHasTheCodesItsNameSaysAndNoOtherRowsCodes) {
  std::set<uint16_t> seen;
  for (const kit::SysopKey& row : kit::SysopKeys()) {
    SCOPED_TRACE(std::string(row.name));
    const std::vector<std::string> names = KeyNames(std::string(row.name));
    ASSERT_EQ(static_cast<size_t>(kit::PlaceInRun(row, row.last) + 1), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      const uint16_t code = static_cast<uint16_t>(row.first + (i << 8));
      EXPECT_EQ(code, CodeOfName(names[i])) << names[i];
      EXPECT_EQ(kit::FindSysopKey(code), &row);
      EXPECT_EQ(kit::PlaceInRun(row, code), static_cast<int>(i));
      EXPECT_TRUE(seen.insert(code).second) << names[i] << " is in two rows";
    }
    EXPECT_FALSE(row.brief.empty());
    EXPECT_FALSE(row.help.empty());
  }
  // A key with a character is never a sysop key, nor is a key no row names.
  EXPECT_EQ(kit::FindSysopKey(platform::KeyCodeOf('c')), nullptr);
  EXPECT_EQ(kit::FindSysopKey(key::kEnter), nullptr);
  for (uint16_t code : {key::kF11, key::kF12, key::kLeft, key::kPgDn, uint16_t{0x1E00} /* Alt-A */})
    EXPECT_EQ(kit::FindSysopKey(code) != nullptr, seen.count(code) == 1) << std::hex << code;
}

TEST(SysopKeyTable, IsTheGuidesTableOfTheSysopsKeys) {
  std::set<std::string> table;
  for (const kit::SysopKey& row : kit::SysopKeys())
    for (const std::string& name : KeyNames(std::string(row.name))) table.insert(name);
  const std::set<std::string> guide = GuideKeys();
  ASSERT_FALSE(guide.empty()) << "no table of the sysop's keys in docs/line-and-console.md";
  EXPECT_EQ(table, guide) << "a key of the table is missing from docs/line-and-console.md's, or the other way";
}

class SysopKeysTest : public KitWorld {};

TEST_F(SysopKeysTest, UpAndDownGiveAMinuteWithinOneAndTheFieldsMost) {
  const struct {
    int16_t before;
    uint16_t code;
    int16_t after;
  } cases[] = {{45, key::kUp, 46}, {45, key::kDown, 44}, {1, key::kDown, 1}, {32767, key::kUp, 32767}};
  kit::CheckTime();  // the minute charged before, not meanwhile
  for (const auto& c : cases) {
    kit::CallerInfo.TimeLeft = c.before;
    keys.Push(c.code);
    keys.Type("k");
    EXPECT_EQ(kit::GetKey(), 'k');
    EXPECT_EQ(kit::CallerInfo.TimeLeft, c.after) << c.before << " " << std::hex << c.code;
  }
}

TEST_F(SysopKeysTest, OnlyTheKeysThatActAtAnyMomentAreTakenAsHotKeys) {
  for (const kit::SysopKey& row : kit::SysopKeys()) {
    kit::ResetWatch();
    EXPECT_EQ(kit::TakeSysopHotKey(row.first), row.anyMoment) << row.name;
    EXPECT_EQ(kit::PendingSysopCommand(), row.anyMoment ? row.action : kit::SysopAction::kNone) << row.name;
  }
  kit::ResetWatch();
  EXPECT_FALSE(kit::TakeSysopHotKey(platform::KeyCodeOf('c')));
  EXPECT_EQ(kit::PendingSysopCommand(), kit::SysopAction::kNone);
}

TEST_F(SysopKeysTest, AltHTellsTheCallerAndEndsWith1AndNothingMoreReachesTheLine) {
  RemoteCaller(false);
  SettleWatch();
  keys.Push(key::kAltH);
  EXPECT_HALT(kit::GetKey(), kit::exitcode::kCarrierLost);
  EXPECT_EQ(line.sent, "The sysop has ended your visit.\r\n");
  // The carrier holds, but the line is let go: what an exit procedure
  // shows stays on the local screen.
  kit::ShowLine(platform::kWhite, "after the end");
  EXPECT_EQ(line.sent, "The sysop has ended your visit.\r\n");
  EXPECT_TRUE(kit::LineGone());
}

}  // namespace
