// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_tool_args.h"
#include "tools/wall/wall_tool.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fake_world.h"

namespace walltool {
namespace {

// Checks how the tool's command line becomes a ToolArgs or a usage error. Parse puts the program
// name in front of a word list, as a shell would, and hands it to ParseToolArgs. An accepted list
// is compared field by field with an expected ToolArgs, while a refused one must end with exit
// code 64 and a message on stderr. FakeWorld intercepts Halt in its SetUp, so a refusal arrives as
// an exception that EXPECT_HALT catches and the test goes on to the next row. The format table
// supplies expected pointers and names.
class WallToolArgsTest : public FakeWorld {
 protected:
  static ToolArgs Parse(std::vector<const char*> words) {
    // The list was taken by value, so the caller's table row keeps its words without the program
    // name.
    words.insert(words.begin(), "scrawl-wall");
    return ParseToolArgs(static_cast<int>(words.size()), words.data());
  }
};

TEST_F(WallToolArgsTest, CommandsTakeTheirOptionsInAnyOrder) {
  using C = Command;
  // The last rows hold an order of precedence: --help and --version win over an unknown option or
  // a misspelt command in the same line, so "lsit --version" gives kVersion and no usage error.
  struct Case {
    std::vector<const char*> words;
    // Sets only the fields that the words should change. The rest stay as ToolArgs starts them, so
    // an option that also touches an unrelated field fails the row.
    void (*want)(ToolArgs& args);
  } cases[] = {
      {{"--wall", "/srv/wall", "list", "--all"}, [](ToolArgs& a) { a.command = C::kList; a.wall = "/srv/wall"; a.all = true; }},
      {{"erase", "3", "--wall=/w/scrawl.dat", "12", "3"},
       [](ToolArgs& a) { a.command = C::kErase; a.wall = "/w/scrawl.dat"; a.numbers = {3, 12, 3}; }},
      {{"export", "--last", "3", "--format=ans"}, [](ToolArgs& a) { a.command = C::kExport; a.format = FindFormat("ans"); a.last = 3; }},
      {{"export", "--cp437"}, [](ToolArgs& a) { a.command = C::kExport; a.cp437 = true; }},
      {{"export"}, [](ToolArgs& a) { a.command = C::kExport; }},
      {{"check", "--repair"}, [](ToolArgs& a) { a.command = C::kCheck; a.repair = true; }},
      {{"show", "4294967295"}, [](ToolArgs& a) { a.command = C::kShow; a.numbers = {4294967295u}; }},
      {{"--ftn", "/etc/f.conf", "ftn", "import"},
       [](ToolArgs& a) { a.command = C::kFtn; a.ftnAction = FtnAction::kImport; a.ftnFile = "/etc/f.conf"; }},
      {{"ftn", "export"}, [](ToolArgs& a) { a.command = C::kFtn; a.ftnAction = FtnAction::kExport; }},
      {{"export", "--compact", "--format", "ans", "--rows", "5"},
       [](ToolArgs& a) { a.command = C::kExport; a.format = FindFormat("ans"); a.compact = true; a.rows = 5; }},
      {{"export", "--format", "html"}, [](ToolArgs& a) { a.command = C::kExport; a.format = FindFormat("html"); }},
      {{"export", "--format", "ans", "--utf8", "--compact"},
       [](ToolArgs& a) { a.command = C::kExport; a.format = FindFormat("ans"); a.utf8 = true; a.compact = true; }},
      {{"export", "--title", "Night Owl", "--fragment", "--format", "html", "--output", "w.html", "--follow"},
       [](ToolArgs& a) {
         // --follow is taken here because --output stands beside it; the same option without a
         // file is in the refused list below.
         a.command = C::kExport; a.format = FindFormat("html"); a.title = "Night Owl"; a.fragment = true;
         a.output = "w.html"; a.follow = true;
       }},
      {{"export", "--format", "atom", "--title", "T", "--last", "9"},
       [](ToolArgs& a) { a.command = C::kExport; a.format = FindFormat("atom"); a.title = "T"; a.last = 9; }},
      {{"tidy", "--keep", "5"}, [](ToolArgs& a) { a.command = C::kTidy; a.keep = 5; }},
      {{"erase", "1", "--mark-only"}, [](ToolArgs& a) { a.command = C::kErase; a.numbers = {1}; a.markOnly = true; }},
      {{"erase", "--bogus", "--help"}, [](ToolArgs& a) { a.command = C::kHelp; }},
      {{"-h"}, [](ToolArgs& a) { a.command = C::kHelp; }},
      {{"lsit", "--version"}, [](ToolArgs& a) { a.command = C::kVersion; }},
  };
  for (const Case& c : cases) {
    std::string said;
    for (const char* w : c.words) said += std::string(w) + " ";
    // Names the command line in a failure, since the rows share the same checks.
    SCOPED_TRACE(said);
    ToolArgs args = Parse(c.words);
    ToolArgs want;
    c.want(want);
    EXPECT_EQ(args.command, want.command);
    EXPECT_EQ(args.wall, want.wall);
    // The numbers must come out in the order typed and with repeats kept: "erase 3 --wall=... 12
    // 3" gives {3, 12, 3}. Parsing neither sorts nor merges them.
    EXPECT_EQ(args.numbers, want.numbers);
    EXPECT_EQ(args.all, want.all);
    EXPECT_EQ(args.repair, want.repair);
    EXPECT_EQ(args.keep, want.keep);
    EXPECT_EQ(args.markOnly, want.markOnly);
    EXPECT_EQ(args.cp437, want.cp437);
    // Compares pointers, so the parser must hand back the very table row that FindFormat returns,
    // not an equal copy.
    EXPECT_EQ(args.format, want.format);
    EXPECT_EQ(args.last, want.last);
    EXPECT_EQ(args.ftnAction, want.ftnAction);
    EXPECT_EQ(args.ftnFile, want.ftnFile);
    EXPECT_EQ(args.compact, want.compact);
    EXPECT_EQ(args.rows, want.rows);
    EXPECT_EQ(args.utf8, want.utf8);
    EXPECT_EQ(args.title, want.title);
    EXPECT_EQ(args.fragment, want.fragment);
    EXPECT_EQ(args.output, want.output);
    EXPECT_EQ(args.follow, want.follow);
  }
}

TEST_F(WallToolArgsTest, WhatItWillNotTakeIsAUsageError) {
  // Many rows stand just past a limit or lack a partner. 4294967296 is one more than the largest
  // entry number taken above, --rows is refused at 0 and at 1001, and --rows 3 is refused without
  // --compact. A new option needs rows here for a missing value and for a command that does not
  // take it.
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
      {"export", "--utf8"},
      {"export", "--format", "html", "--utf8"},
      {"export", "--format", "json", "--title", "T"},
      {"export", "--format", "html", "--title", ""},
      {"export", "--fragment", "--format", "atom"},
      {"export", "--follow"},
      {"export", "--output", ""},
      {"list", "--output", "x"},
  };
  for (const auto& words : refused) {
    std::string said;
    for (const char* w : words) said += std::string(w) + " ";
    SCOPED_TRACE(said);
    // Capture has to start before Parse, as the message is written before the halt. EXPECT_HALT
    // does not leave the test even when nothing halts, so the capture is closed in each round.
    testing::internal::CaptureStderr();
    EXPECT_HALT(Parse(words), 64);
    // The trace took its own copy of the words, so the string can be used again for the message.
    said = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(said.rfind("scrawl-wall: ", 0), 0u) << said;
    EXPECT_NE(said.find("--help"), std::string::npos) << said;
  }
}

// Each option a format does not take is refused in words made from the
// format table, so that a new format's options read right at once.
TEST_F(WallToolArgsTest, AnOptionOfAnotherFormatSaysWhichFormatsTakeIt) {
  // The texts are std::string because one of them is put together at run time from FormatNames(),
  // and so stays right when the table grows.
  const struct {
    std::vector<const char*> words;
    std::string said;
  } cases[] = {
      {{"export", "--format", "json", "--cp437"}, "--cp437 goes with list, show and export --format text"},
      {{"export", "--format", "text", "--utf8"}, "--utf8 goes with export --format ans"},
      {{"export", "--title", "T"}, "--title goes with export --format html or atom"},
      {{"export", "--format", "ans", "--fragment"}, "--fragment goes with export --format html"},
      {{"export", "--format", "jpeg"}, "--format is " + FormatNames() + ", not 'jpeg'"},
      {{"export", "--follow", "--format", "ans"}, "--follow goes with export --output FILE"},
      {{"check", "--follow"}, "--follow goes with export --output FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    testing::internal::CaptureStderr();
    EXPECT_HALT(Parse(c.words), 64);
    // The whole output is compared, so a second message or a changed ending fails too, where the
    // test above asks only for the prefix and a mention of --help.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "scrawl-wall: " + c.said + " (see scrawl-wall --help)\n");
  }
}

// Every row of the format table is taken by --format, named in its error
// text and described in --help with its own options.
TEST_F(WallToolArgsTest, EachFormatOfTheTableIsParsedAndHelped) {
  const std::string help = HelpText();
  const std::string names = FormatNames();
  // The loop variable must be a reference: its address is compared below with the pointer Parse
  // returns, and a copy would have another address.
  for (const ExportFormat& format : ExportFormats()) {
    const std::string name(format.name);
    SCOPED_TRACE(name);
    EXPECT_EQ(Parse({"export", "--format", name.c_str()}).format, &format);
    EXPECT_NE(names.find(name), std::string::npos);
    // The line break and two blanks tie the name to the start of a help line, so a mention inside
    // a sentence does not count. A format without options of its own is looked for by name alone,
    // with no blank after it.
    EXPECT_NE(help.find("\n  " + name + (format.usage.empty() ? "" : " " + std::string(format.usage))), std::string::npos)
        << help;
  }
}

TEST_F(WallToolArgsTest, AnArgumentIsEchoedWithoutItsControlCharacters) {
  testing::internal::CaptureStderr();
  // The escape byte must come out as '?', while the printable "[2J" after it stays. Echoed raw,
  // the sequence would clear the terminal of whoever reads the error.
  EXPECT_HALT(Parse({"show", "1\x1b[2J"}), 64);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "scrawl-wall: not an entry number: '1?[2J' (see scrawl-wall --help)\n");
}

}  // namespace
}  // namespace walltool
