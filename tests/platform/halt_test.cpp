// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/end/halt.h"
#include "support/fake_world.h"

namespace {

std::string ran;
bool announce = false;

void FirstProc() {
  ran += 'A';
  if (announce) std::fputs("first exit proc\n", stderr);
}
void SecondProc() {
  ran += 'B';
  if (announce) std::fputs("second exit proc\n", stderr);
}

struct Unwound {
  ~Unwound() { std::fputs("unwound\n", stderr); }
};

}  // namespace

class HaltTest : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    platform::SetExitProc(FirstProc);
    platform::SetExitProc(SecondProc);
    platform::SetExitProc(FirstProc);  // already in the chain: not twice
    ran.clear();
  }
};
using HaltDeathTest = HaltTest;

TEST_F(HaltTest, InterceptedHaltRunsTheExitChainNewestFirstAndShowsTheCode) {
  EXPECT_HALT(platform::Halt(3), 3);
  EXPECT_EQ(ran, "BA");
  ran.clear();
  EXPECT_HALT(platform::RunError(101, "scrawl.dat"), 101);
  EXPECT_EQ(ran, "BA");
}

TEST_F(HaltDeathTest, HaltExitsWithItsCodeAfterTheExitChainWithoutUnwinding) {
  auto haltFromInside = [] {
    platform::InterceptHalt(false);
    announce = true;
    Unwound local;
    platform::Halt(7);
  };
  EXPECT_EXIT(haltFromInside(), ::testing::ExitedWithCode(7), "^second exit proc\nfirst exit proc\n$");
}

TEST_F(HaltDeathTest, RunErrorWritesOneLineNamingCodeMeaningAndFile) {
  struct Case {
    int code;
    const char* line;
  } cases[] = {
      {2, "^Runtime error 2: file not found: scrawl\\.cfg\n$"},
      {3, "^Runtime error 3: path not found: scrawl\\.cfg\n$"},
      {4, "^Runtime error 4: too many open files: scrawl\\.cfg\n$"},
      {5, "^Runtime error 5: file access denied: scrawl\\.cfg\n$"},
      {100, "^Runtime error 100: disk read error: scrawl\\.cfg\n$"},
      {101, "^Runtime error 101: disk write error: scrawl\\.cfg\n$"},
      {103, "^Runtime error 103: file not open: scrawl\\.cfg\n$"},
  };
  for (const Case& c : cases) {
    auto fail = [&] {
      platform::InterceptHalt(false);
      platform::RunError(c.code, "scrawl.cfg");
    };
    EXPECT_EXIT(fail(), ::testing::ExitedWithCode(c.code), c.line);
  }
}
