// SPDX-License-Identifier: Apache-2.0
// The settings' table against what its rows promise the menu and the
// warnings, and against the guide's and the manual page's list of them.
#include "config/config_fields.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "config/config_dialogs.h"
#include "config/config_menu.h"
#include "config/window/text_window_menu.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(ConfigFieldTable, EachMenuItemIsOneRunOfRowsWithOneLabelAndWindow) {
  std::set<std::string_view> names;
  std::set<std::string_view> labels;
  int items = 0;
  for (int item = 1; !editor::MenuItemFields(item).empty(); ++item) {
    const std::span<const editor::ConfigField> fields = editor::MenuItemFields(item);
    ++items;
    EXPECT_EQ(fields.front().label.size(), 20u) << fields.front().label;
    EXPECT_TRUE(labels.insert(fields.front().label).second) << "one label, one item: " << fields.front().label;
    for (const editor::ConfigField& field : fields) {
      EXPECT_TRUE(names.insert(field.name).second) << field.name;
      EXPECT_EQ(field.window.left, fields.front().window.left) << field.name;
      EXPECT_EQ(field.window.title, fields.front().window.title) << field.name;
      // A warning is of a number's value.
      EXPECT_TRUE(field.warning.empty() || field.member.kind == editor::FieldKind::kNumber) << field.name;
      EXPECT_EQ(editor::FindConfigField(field.name), &field);
    }
  }
  EXPECT_EQ(names.size(), editor::ConfigFields().size());
  EXPECT_LE(items + 1, window::kMaxMenuItems) << "every item and QUIT TO DOS fit the menu";
  EXPECT_EQ(editor::FindConfigField("maxENTRIES"), editor::FindConfigField("MaxEntries"));
  EXPECT_EQ(editor::FindConfigField("MaxEntrie"), nullptr);
}

// Each setting is in the guide's list of --set's names with its limits,
// and in the manual page's.
TEST(ConfigFieldTable, TheGuideAndTheManualPageNameEverySetting) {
  const std::string guide = Read(SCRAWL_TEST_DATA "/../../docs/editor.md");
  const std::string page = Read(SCRAWL_TEST_DATA "/../../man/scrawlcfg.1");
  ASSERT_FALSE(guide.empty());
  ASSERT_FALSE(page.empty());
  const size_t list = guide.find("The names are ");
  ASSERT_NE(list, std::string::npos) << "docs/editor.md lists --set's names after \"The names are \"";
  const std::string names = guide.substr(list, guide.find("\n\n", list) - list);
  for (const editor::ConfigField& field : editor::ConfigFields()) {
    SCOPED_TRACE(std::string(field.name));
    const std::string name(field.name);
    EXPECT_NE(names.find("`" + name + "`"), std::string::npos) << names;
    const editor::FieldMember& member = field.member;
    const std::string limits = member.kind == editor::FieldKind::kNumber
                                   ? std::to_string(member.low) + " to " + std::to_string(member.high)
                                   : "up to " + std::to_string(member.high) + " characters";
    // Its limits are in the first brackets after it (shared with the
    // names before them: "`SysopName`, `BbsName` (up to 50 characters each)").
    const size_t open = names.find('(', names.find("`" + name + "`"));
    ASSERT_NE(open, std::string::npos) << names;
    const std::string shown = names.substr(open, names.find(')', open) - open);
    EXPECT_NE(shown.find(limits), std::string::npos) << limits << " in " << shown;
    EXPECT_TRUE(page.find(".BR " + name + " ,") != std::string::npos || page.find(".B " + name + "\n") != std::string::npos);
  }
}

}  // namespace
