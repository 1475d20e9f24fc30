// SPDX-License-Identifier: Apache-2.0
#include "tools/monitor/monitor_keys.h"

#include <span>
#include <string_view>

#include "kit/base/sysop_keys.h"

namespace monitor {
namespace {

struct KeyWords {
  std::string_view name;
  std::string_view brief;  // empty: not on the one-line help
  std::string_view help;
};

// The monitor's own, after the door's.
constexpr KeyWords kOwnKeys[] = {
    {"F12", "", "these keys on line 25 for five seconds"},
    {"Ctrl-]", "detach", "detach: the monitor ends, the door goes on"},
};

// The order matters: HelpLines merges only neighbours, and both helps list the keys as they come
// here.
std::vector<KeyWords> AllKeys() {
  std::vector<KeyWords> keys;
  for (const kit::SysopKey& key : kit::SysopKeys()) keys.push_back({key.name, key.brief, key.help});
  for (const KeyWords& key : kOwnKeys) keys.push_back(key);
  return keys;
}

}  // namespace

std::vector<std::string> HelpLines(int width) {
  // Keys in a row with the same words share them: "Up/Down time".
  std::vector<std::string> items;
  const std::vector<KeyWords> keys = AllKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    // Skips keys without a brief, such as F12, which only KeysUsage shows.
    if (keys[i].brief.empty()) continue;
    std::string item(keys[i].name);
    while (i + 1 < keys.size() && keys[i + 1].brief == keys[i].brief) item += "/" + std::string(keys[++i].name);
    items.push_back(item + " " + std::string(keys[i].brief));
  }
  // Starting with one empty line keeps back() valid and means the result has at least one line.
  std::vector<std::string> lines(1);
  // Two blanks part the items: at width 80, a line of 70 still takes an item of 8 but not one of
  // 9. An item wider than the width gets a line of its own, uncut.
  for (const std::string& item : items) {
    std::string& line = lines.back();
    if (line.empty())
      line = item;
    else if (line.size() + 2 + item.size() <= static_cast<size_t>(width))
      line += "  " + item;
    else
      lines.push_back(item);
  }
  return lines;
}

std::string KeysUsage() {
  const std::vector<KeyWords> keys = AllKeys();
  size_t widest = 0;
  for (const KeyWords& key : keys) widest = key.name.size() > widest ? key.name.size() : widest;
  std::string text;
  for (const KeyWords& key : keys) {
    std::string name(key.name);
    // Pads to the longest name plus two, so the help texts line up in one column.
    name.resize(widest + 2, ' ');
    text += "  " + name + std::string(key.help) + "\n";
  }
  return text;
}

}  // namespace monitor
