// SPDX-License-Identifier: Apache-2.0
#include "tools/monitor/monitor_args.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "support/fake_world.h"

namespace monitor {
namespace {

class MonitorArgsTest : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    // Cases without --home expect ".", which must not depend on a SCRAWL_HOME set where the tests
    // run.
    unsetenv("SCRAWL_HOME");
  }
  // Puts the program's name in front, as argv has it. No null pointer follows the last word, so
  // the parser has to go by the count, and it must not write to the words, which are literals.
  static MonitorArgs Parse(std::vector<const char*> words) {
    words.insert(words.begin(), "scrawl-monitor");
    return ParseMonitorArgs(static_cast<int>(words.size()), const_cast<char**>(words.data()));
  }
};

TEST_F(MonitorArgsTest, ANodeOrASocketAndTheHomeInAnyOrder) {
  struct Case {
    std::vector<const char*> words;
    std::string home, socket;
    int node;
  } cases[] = {
      {{}, ".", "", 0},
      {{"3", "--home", "/srv/bbs"}, "/srv/bbs", "", 3},
      {{"--home=/srv/bbs", "999"}, "/srv/bbs", "", 999},
      {{"nodes/node1/console.sock"}, ".", "nodes/node1/console.sock", 0},
  };
  for (const Case& c : cases) {
    // A bare number is taken as the node and any other word as the socket's path; node 0 and an
    // empty socket mean that none was given.
    MonitorArgs args = Parse(c.words);
    EXPECT_EQ(args.home, c.home);
    EXPECT_EQ(args.socket, c.socket);
    EXPECT_EQ(args.node, c.node);
  }
  // The unknown option stands before --help, so the parser may not halt at the first bad word
  // without looking at the rest.
  EXPECT_TRUE(Parse({"7", "--bogus", "--help"}).help) << "help wins over anything";
  EXPECT_TRUE(Parse({"--version"}).version);
}

TEST_F(MonitorArgsTest, WhatItWillNotTakeIsAUsageErrorInTheToolsStyle) {
  struct Case {
    std::vector<const char*> words;
    const char* said;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--home"}, "--home needs a value"},
      {{"--home="}, "--home needs a directory"},
      {{"1", "2"}, "one NODE or PATH at the most"},
      {{"0"}, "a node is a number from 1 to 999, not '0'"},
      {{"1000"}, "a node is a number from 1 to 999, not '1000'"},
  };
  // The node cases 0 and 1000 lie just outside the range, whose upper end, 999, is accepted above.
  // A missing value and an empty one, "--home" and "--home=", have messages of their own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    testing::internal::CaptureStderr();
    EXPECT_HALT(Parse(c.words), 64);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("scrawl-monitor: ") + c.said + " (see scrawl-monitor --help)\n");
  }
}

}  // namespace
}  // namespace monitor
