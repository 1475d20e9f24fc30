#include "tools/wall/wall_tool_args.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fake_world.h"

namespace walltool {
namespace {

class WallToolArgsTest : public FakeWorld {
 protected:
  static ToolArgs Parse(std::vector<const char*> words) {
    words.insert(words.begin(), "scrawl-wall");
    return ParseToolArgs(static_cast<int>(words.size()), words.data());
  }
};

TEST_F(WallToolArgsTest, CommandsTakeTheirOptionsInAnyOrder) {
  ToolArgs args = Parse({"--wall", "/srv/wall", "list", "--all"});
  EXPECT_EQ(args.command, Command::kList);
  EXPECT_EQ(args.wall, "/srv/wall");
  EXPECT_TRUE(args.all);

  args = Parse({"erase", "3", "--wall=/w/scrawl.dat", "12", "3"});
  EXPECT_EQ(args.command, Command::kErase);
  EXPECT_EQ(args.wall, "/w/scrawl.dat");
  EXPECT_EQ(args.numbers, (std::vector<uint32_t>{3, 12, 3}));

  args = Parse({"export", "--last", "3", "--format=ans"});
  EXPECT_EQ(args.format, ExportFormat::kAns);
  EXPECT_EQ(args.last, 3u);
  EXPECT_EQ(Parse({"export", "--cp437"}).format, ExportFormat::kText);
  EXPECT_EQ(Parse({"export"}).last, 0u) << "all entries";
  EXPECT_TRUE(Parse({"check", "--repair"}).repair);
  EXPECT_EQ(Parse({"show", "4294967295"}).numbers, std::vector<uint32_t>{4294967295u});
  args = Parse({"--ftn", "/etc/f.conf", "ftn", "import"});
  EXPECT_EQ(args.command, Command::kFtn);
  EXPECT_EQ(args.ftnAction, FtnAction::kImport);
  EXPECT_EQ(args.ftnFile, "/etc/f.conf");
  EXPECT_EQ(Parse({"ftn", "export"}).ftnAction, FtnAction::kExport);
  EXPECT_EQ(Parse({"erase", "--bogus", "--help"}).command, Command::kHelp) << "help wins over anything";
}

TEST_F(WallToolArgsTest, WhatItWillNotTakeIsAUsageError) {
  const std::vector<std::vector<const char*>> refused = {
      {},
      {"lst"},
      {"list", "--bogus"},
      {"list", "extra"},
      {"list", "--repair"},
      {"check", "--all"},
      {"show"},
      {"show", "1", "2"},
      {"show", "0"},
      {"show", "-1"},
      {"show", "1x"},
      {"show", "4294967296"},
      {"show", "99999999999"},
      {"erase"},
      {"erase", "3", "#4"},
      {"export", "--format", "html"},
      {"export", "--format"},
      {"export", "--last", "0"},
      {"export", "--last", "ten"},
      {"export", "--format", "json", "--cp437"},
      {"export", "--format", "ans", "--cp437"},
      {"list", "--last", "3"},
      {"check", "--format", "json"},
      {"erase", "1", "--cp437"},
      {"list", "--wall"},
      {"list", "--wall="},
      {"list", "--all=yes"},
      {"ftn"},
      {"ftn", "send"},
      {"ftn", "export", "import"},
      {"ftn", "import", "--all"},
      {"list", "--ftn", "f.conf"},
      {"ftn", "export", "--ftn"},
  };
  for (const auto& words : refused) {
    std::string said;
    for (const char* w : words) said += std::string(w) + " ";
    SCOPED_TRACE(said);
    testing::internal::CaptureStderr();
    EXPECT_HALT(Parse(words), 64);
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("scrawl-wall: ", 0), 0u) << said;
    EXPECT_NE(said.find("--help"), std::string::npos) << said;
  }
}

TEST_F(WallToolArgsTest, AnArgumentIsEchoedWithoutItsControlCharacters) {
  testing::internal::CaptureStderr();
  EXPECT_HALT(Parse({"show", "1\x1b[2J"}), 64);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "scrawl-wall: not an entry number: '1?[2J' (see scrawl-wall --help)\n");
}

}  // namespace
}  // namespace walltool
