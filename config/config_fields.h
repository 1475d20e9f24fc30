// SPDX-License-Identifier: Apache-2.0
// The settings of scrawl.cfg, one row each: the name scrawlcfg --show and
// --set use, the record member with its kind and limits, the editor's menu
// item, dialog and prompt, and the warning for a value that costs callers.
// --show, --set, --help, the editor's menu and its dialogs read this
// table, so a new setting is a row here (with its member in the record)
// and what the door does with it.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/record/wall_config.h"

namespace editor {

enum class FieldKind : uint8_t {
  kText,
  kPath,  // a text kept without one trailing backslash: the reader adds its own separator
  kNumber,
};

// The record member of a row, read and written as a text or a number.
struct FieldMember {
  FieldKind kind;
  int32_t low;   // a number's range; a text's length from 0
  int32_t high;  // to its capacity
  std::string_view (*text)(const config::WallConfigRecord& config);
  void (*setText)(config::WallConfigRecord& config, std::string_view text);
  int32_t (*number)(const config::WallConfigRecord& config);
  void (*setNumber)(config::WallConfigRecord& config, int32_t number);
};

// The window of a menu item's dialog, opened on row 20 with a double frame
// in light green round white on black, and the title in its frame.
struct DialogWindow {
  int left;
  int height;
  int width;
  int titlePosition;  // window::title's, 0 for none
  std::string_view title;
};

struct ConfigField {
  std::string_view name;  // as --show prints it; --set takes it in any case
  FieldMember member;
  // The editor's menu item, 20 characters: rows in a row with the same
  // label are one item, edited one after the other in one dialog, whose
  // window is its first row's.
  std::string_view label;
  DialogWindow window;
  // A text's line above its field (none when empty); a number's prompt
  // before the reply.
  std::string_view prompt;
  // What a value of 0 or below costs, said after a save ("every caller may
  // erase"); empty for none. Warnings come in the order of `warningOrder`.
  std::string_view warning;
  uint8_t warningOrder;
};

std::span<const ConfigField> ConfigFields();
// The row named so, in any case; null for none.
const ConfigField* FindConfigField(std::string_view name);
// "SysopName, BbsName, ... or MaxEntries".
std::string ConfigFieldNames();
// The label without its trailing blanks: "Max Wall Entries".
std::string_view LabelWords(const ConfigField& field);

}  // namespace editor
