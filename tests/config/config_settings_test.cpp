// SPDX-License-Identifier: Apache-2.0
#include "config/config_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config_fields.h"

namespace {

config::WallConfigRecord Sample() {
  config::WallConfigRecord config{};
  config.SysopName = std::string_view("Demo Sysop");
  config.BbsName = std::string_view("Demo BBS");
  config.SysopLevel = 100;
  config.MaxEntries = 50;
  return config;
}

TEST(ConfigSettings, ShowsEveryFieldAsANameAndItsValueInUtf8) {
  config::WallConfigRecord config = Sample();
  config.DropPath = std::string_view("C:\\BBS\x82");  // é in code page 437
  EXPECT_EQ(editor::SettingsText(config),
            "SysopName: Demo Sysop\nBbsName: Demo BBS\nSysopLevel: 100\nDropPath: C:\\BBS\xC3\xA9\nMaxEntries: 50\n");
}

TEST(ConfigSettings, SetTakesTheEditorsRangesAndNamesThemWhenRefusing) {
  const struct {
    const char* assignment;
    std::string reason;  // empty: taken
    const char* shown;   // the line SettingsText then has
  } cases[] = {
      {"SysopName=Jo Café", "", "SysopName: Jo Café"},
      {"bbsname=Night Owl", "", "BbsName: Night Owl"},
      {"SysopLevel=-32768", "", "SysopLevel: -32768"},
      {"SysopLevel=$FF", "", "SysopLevel: 255"},
      {"MaxEntries=255", "", "MaxEntries: 255"},
      {"MaxEntries=0", "", "MaxEntries: 0"},
      {"DropPath=C:\\BBS\\", "", "DropPath: C:\\BBS"},
      {"SysopLevel=32768", "SysopLevel is a whole number from -32768 to 32767, not \"32768\"", "SysopLevel: 100"},
      {"MaxEntries=256", "MaxEntries is a whole number from 0 to 255, not \"256\"", "MaxEntries: 50"},
      {"MaxEntries=", "MaxEntries is a whole number from 0 to 255, not \"\"", "MaxEntries: 50"},
      {"MaxEntries=5 0", "MaxEntries is a whole number from 0 to 255, not \"5 0\"", "MaxEntries: 50"},
      {"SysopName=日本", "SysopName takes the characters of code page 437, without control characters",
       "SysopName: Demo Sysop"},
      {"BbsName=a\tb", "BbsName takes the characters of code page 437, without control characters",
       "BbsName: Demo BBS"},
      // Text in another character set, or cut short, is refused whole.
      {"SysopName=Jo Caf\xE9 Bar", "SysopName is not UTF-8: byte 7 (0xE9) begins no character", "SysopName: Demo Sysop"},
      {"SysopName=Jo Caf\xC3", "SysopName is not whole UTF-8", "SysopName: Demo Sysop"},
      {"BbsName=Caf\xC3x", "BbsName is not UTF-8: byte 4 (0xC3) begins no character", "BbsName: Demo BBS"},
      {"BbsName=\x80", "BbsName is not UTF-8: byte 1 (0x80) begins no character", "BbsName: Demo BBS"},
      {"DropPath=C:\xC0\xBA", "DropPath is not UTF-8: byte 3 (0xC0) begins no character", "DropPath: "},
      {"DropPath=\xE0\x83\xA9", "DropPath is not UTF-8: byte 1 (0xE0) begins no character", "DropPath: "},
      {"BbsName=\xED\xA0\x80", "BbsName is not UTF-8: byte 1 (0xED) begins no character", "BbsName: Demo BBS"},
      {"SysopName=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "SysopName is at most 50 characters",
       "SysopName: Demo Sysop"},
      {"Level=5", "no setting \"Level\": " + editor::ConfigFieldNames(), "SysopLevel: 100"},
      {"MaxEntries", "not NAME=VALUE: \"MaxEntries\"", "MaxEntries: 50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.assignment);
    config::WallConfigRecord config = Sample();
    EXPECT_EQ(editor::SetSetting(config, c.assignment), c.reason);
    const std::string shown = editor::SettingsText(config);
    EXPECT_NE(shown.find(std::string(c.shown) + "\n"), std::string::npos) << shown;
  }
}

TEST(ConfigSettings, WarnsOfAnEmptiedWallAndOfEveryCallerErasing) {
  config::WallConfigRecord config = Sample();
  EXPECT_TRUE(editor::ConfigWarnings(config).empty());
  config.MaxEntries = 0;
  config.SysopLevel = -5;
  const std::vector<std::string> lines = editor::ConfigWarnings(config);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Warning: Sysop Security Level is -5: every caller may erase.");
}

}  // namespace
