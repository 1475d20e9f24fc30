// SPDX-License-Identifier: Apache-2.0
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
  using C = Command;
  struct Case {
    std::vector<const char*> words;
    void (*want)(ToolArgs& args);
  } cases[] = {
      {{"--wall", "/srv/wall", "list", "--all"}, [](ToolArgs& a) { a.command = C::kList; a.wall = "/srv/wall"; a.all = true; }},
      {{"erase", "3", "--wall=/w/scrawl.dat", "12", "3"},
       [](ToolArgs& a) { a.command = C::kErase; a.wall = "/w/scrawl.dat"; a.numbers = {3, 12, 3}; }},
      {{"export", "--last", "3", "--format=ans"}, [](ToolArgs& a) { a.command = C::kExport; a.format = ExportFormat::kAns; a.last = 3; }},
      {{"export", "--cp437"}, [](ToolArgs& a) { a.command = C::kExport; a.cp437 = true; }},
      {{"export"}, [](ToolArgs& a) { a.command = C::kExport; }},
      {{"check", "--repair"}, [](ToolArgs& a) { a.command = C::kCheck; a.repair = true; }},
      {{"show", "4294967295"}, [](ToolArgs& a) { a.command = C::kShow; a.numbers = {4294967295u}; }},
      {{"--ftn", "/etc/f.conf", "ftn", "import"},
       [](ToolArgs& a) { a.command = C::kFtn; a.ftnAction = FtnAction::kImport; a.ftnFile = "/etc/f.conf"; }},
      {{"ftn", "export"}, [](ToolArgs& a) { a.command = C::kFtn; a.ftnAction = FtnAction::kExport; }},
      {{"export", "--compact", "--format", "ans", "--rows", "5"},
       [](ToolArgs& a) { a.command = C::kExport; a.format = ExportFormat::kAns; a.compact = true; a.rows = 5; }},
      {{"export", "--format", "html"}, [](ToolArgs& a) { a.command = C::kExport; a.format = ExportFormat::kHtml; }},
      {{"tidy", "--keep", "5"}, [](ToolArgs& a) { a.command = C::kTidy; a.keep = 5; }},
      {{"erase", "1", "--mark-only"}, [](ToolArgs& a) { a.command = C::kErase; a.numbers = {1}; a.markOnly = true; }},
      {{"erase", "--bogus", "--help"}, [](ToolArgs& a) { a.command = C::kHelp; }},
      {{"-h"}, [](ToolArgs& a) { a.command = C::kHelp; }},
      {{"lsit", "--version"}, [](ToolArgs& a) { a.command = C::kVersion; }},
  };
  for (const Case& c : cases) {
    std::string said;
    for (const char* w : c.words) said += std::string(w) + " ";
    SCOPED_TRACE(said);
    ToolArgs args = Parse(c.words);
    ToolArgs want;
    c.want(want);
    EXPECT_EQ(args.command, want.command);
    EXPECT_EQ(args.wall, want.wall);
    EXPECT_EQ(args.numbers, want.numbers);
    EXPECT_EQ(args.all, want.all);
    EXPECT_EQ(args.repair, want.repair);
    EXPECT_EQ(args.keep, want.keep);
    EXPECT_EQ(args.markOnly, want.markOnly);
    EXPECT_EQ(args.cp437, want.cp437);
    EXPECT_EQ(args.format, want.format);
    EXPECT_EQ(args.last, want.last);
    EXPECT_EQ(args.ftnAction, want.ftnAction);
    EXPECT_EQ(args.ftnFile, want.ftnFile);
    EXPECT_EQ(args.compact, want.compact);
    EXPECT_EQ(args.rows, want.rows);
  }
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
      {"export", "--format", "pdf"},
      {"export", "--compact"},
      {"export", "--format", "json", "--compact"},
      {"export", "--format", "ans", "--rows", "3"},
      {"export", "--format", "ans", "--compact", "--rows", "0"},
      {"export", "--format", "ans", "--compact", "--rows", "1001"},
      {"list", "--compact"},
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
      {"tidy", "--keep", "0"},
      {"tidy", "3"},
      {"list", "--keep", "3"},
      {"tidy", "--mark-only"},
      {"list", "--", "--all"},  // after "--" a word, which list does not take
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
