// SPDX-License-Identifier: Apache-2.0
// The sysop keys' table against the keys its names say and against the
// guide's table of them, and the keys acting as their rows say.
#include "kit/base/sysop_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <span>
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

std::string Read(const std::string& page) {
  std::ifstream file(SCRAWL_TEST_DATA "/../../" + page);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A list of keys as a page writes it, "Up, Down (grey or keypad)" or
// "F1 ... F9", as each key's name.
void AddNames(std::string list, std::set<std::string>& names) {
  list = list.substr(0, list.find(" ("));
  std::stringstream words(list);
  for (std::string word; std::getline(words, word, ',');) {
    word.erase(0, word.find_first_not_of(' '));
    if (!word.empty())
      for (const std::string& name : KeyNames(word)) names.insert(name);
  }
}

// The first cells of the guide's table of the sysop's keys.
std::set<std::string> GuideKeys() {
  std::stringstream text(Read("docs/line-and-console.md"));
  std::set<std::string> names;
  bool inTable = false;
  for (std::string line; std::getline(text, line);) {
    if (line.rfind("| Key | Effect |", 0) == 0) inTable = true;
    if (!inTable) continue;
    if (line.rfind("|", 0) != 0) break;
    if (line.rfind("| Key", 0) == 0 || line.rfind("|-", 0) == 0) continue;
    AddNames(line.substr(2, line.find(" |", 1) - 2), names);
  }
  return names;
}

// The tags of the manual page's list of the keys that act in the door (up
// to the monitor's own), ".BR Up \", \" Down" as Up and Down.
std::set<std::string> ManPageKeys() {
  std::stringstream text(Read("man/scrawl-monitor.1"));
  std::set<std::string> names;
  bool inList = false, tag = false;
  for (std::string line; std::getline(text, line);) {
    if (line.find("The sysop's keys act in the door") != std::string::npos) inList = true;
    if (!inList) continue;
    if (line.rfind(".PP", 0) == 0) break;
    if (tag && line.rfind(".B", 0) == 0) {
      // The macro's arguments, quotes taken off, run together.
      std::string joined;
      bool quoted = false;
      for (size_t i = line.find(' ') + 1; i < line.size(); ++i) {
        if (line[i] == '"')
          quoted = !quoted;
        else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-')
          joined += line[++i];
        else if (line[i] != ' ' || quoted)
          joined += line[i];
      }
      AddNames(joined, names);
    }
    tag = line.rfind(".TP", 0) == 0;
  }
  return names;
}

// The keys of docs/scrawl-monitor.md's "the sysop's keys (F1 ... F10,
// Alt-D, Up and Down, Alt-C's chat, ...)".
std::set<std::string> MonitorGuideKeys() {
  std::string text = Read("docs/scrawl-monitor.md");
  for (char& c : text) c = c == '\n' ? ' ' : c;
  std::set<std::string> names;
  const size_t from = text.find("the sysop's keys (");
  if (from == std::string::npos) return names;
  std::string list = text.substr(from + 18, text.find(')', from) - from - 18);
  for (size_t at; (at = list.find(" and ")) != std::string::npos;) list.replace(at, 5, ", ");
  std::stringstream items(list);
  for (std::string item; std::getline(items, item, ',');) AddNames(item.substr(0, item.find("'s")), names);
  return names;
}

std::set<std::string> TableKeys(std::span<const kit::SysopKey> rows) {
  std::set<std::string> names;
  for (const kit::SysopKey& row : rows)
    for (const std::string& name : KeyNames(std::string(row.name))) names.insert(name);
  return names;
}

// Where a page's keys and the table's differ: "PAGE lacks NAME", "PAGE
// names NAME, which no row has".
std::vector<std::string> PagesDiffering(std::span<const kit::SysopKey> rows) {
  const std::set<std::string> table = TableKeys(rows);
  const struct {
    const char* page;
    std::set<std::string> names;
  } pages[] = {{"docs/line-and-console.md", GuideKeys()},
               {"man/scrawl-monitor.1", ManPageKeys()},
               {"docs/scrawl-monitor.md", MonitorGuideKeys()}};
  std::vector<std::string> differing;
  for (const auto& page : pages) {
    if (page.names.empty()) differing.push_back(std::string(page.page) + " has no list of the sysop's keys");
    for (const std::string& name : table)
      if (!page.names.count(name)) differing.push_back(std::string(page.page) + " lacks " + name);
    for (const std::string& name : page.names)
      if (!table.count(name)) differing.push_back(std::string(page.page) + " names " + name + ", which no row has");
  }
  return differing;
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

TEST(SysopKeyTable, IsEveryPagesListOfTheSysopsKeys) {
  EXPECT_EQ(PagesDiffering(kit::SysopKeys()), std::vector<std::string>{});
  // A new row is missed on each page until its key is written there.
  std::vector<kit::SysopKey> rows(kit::SysopKeys().begin(), kit::SysopKeys().end());
  rows.push_back({0x2D00, 0x2D00, kit::SysopAction::kNone, false, "Alt-X", "exit", "a planted key"});
  EXPECT_EQ(PagesDiffering(rows), (std::vector<std::string>{"docs/line-and-console.md lacks Alt-X",
                                                             "man/scrawl-monitor.1 lacks Alt-X",
                                                             "docs/scrawl-monitor.md lacks Alt-X"}));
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
