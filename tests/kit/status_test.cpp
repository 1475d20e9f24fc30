// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "kit/base/caller.h"
#include "kit/term/console.h"
#include "kit/term/status.h"
#include "kit/term/video.h"
#include "kit/term/watch.h"
#include "support/kit_world.h"

using platform::Screen;

class StatusTest : public KitWorld {
 protected:
  void SetUp() override {
    KitWorld::SetUp();
    kit::CallerInfo.UserName = "JOHN SMITH";
    kit::CallerInfo.Location = "SPRINGFIELD, IL";
    kit::CallerInfo.BaudText = "14400 BAUD,N,8,1";
    kit::CallerInfo.SecurityLevel = 100;
    kit::CallerInfo.TimeLeft = 45;
    kit::CallerInfo.Ansi = 1;
    kit::CallerInfo.BbsName = "THE BLACK LODGE";
    kit::CallerInfo.SysopName = "dale cooper";
    kit::CallerInfo.StartDate = "03-07-94";
    kit::CallerInfo.StartTime = "10:29:58";
  }

  // What one status line shows: the 78 columns from column 2.
  static std::string StatusText(int row) { return Text(2, row, 78); }
  static std::string Padded(std::string text) {
    text.resize(78, ' ');
    return text;
  }
  // Every cell of both status lines is black on grey.
  static bool AllGrey() {
    for (int r = 24; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        if (Screen().At(c, r).attr != 0x70) return false;
    return true;
  }
};

TEST_F(StatusTest, PageOneShowsTheCallerWithFieldsExpanded) {
  kit::SetStatusInfo();
  kit::ShowStatus();
  EXPECT_EQ(StatusText(24), Padded("John Smith of Springfield, Il at 14400 Bps " + std::string(25, ' ') + "[Line 01]"));
  EXPECT_EQ(StatusText(25), Padded("Security: 100    Time : 45 Min       [ANSI]"));
  EXPECT_EQ(Screen().At(1, 24).ch, ' ');
  EXPECT_TRUE(AllGrey());
  // The stored texts keep their macros.
  EXPECT_EQ(kit::StatusLine.bottom[1].Str().substr(0, 12), "Security: ~S");
  EXPECT_TRUE(line.calls.empty());  // the caller never sees the status line
}

TEST_F(StatusTest, PageOneTopGetsNoFillerWhenNameAndPlaceAreLongAndIsCutAt78) {
  kit::CallerInfo.UserName = "Bartholomew Fitzgerald-Worthington";  // 34
  kit::CallerInfo.Location = "North Little Rock, AR";                 // 21
  kit::SetStatusInfo();
  kit::ShowStatus();
  std::string full = "Bartholomew Fitzgerald-Worthington of North Little Rock, Ar at 14400 Bps [Line 01]";
  EXPECT_EQ(StatusText(24), full.substr(0, 78));
}

TEST_F(StatusTest, PageTwoNamesTheBbsAndItsSysop) {
  kit::SetStatusInfo();
  kit::StatusLine.page = 2;
  kit::ShowStatus();
  EXPECT_EQ(StatusText(24), Padded("BBS Name:   The Black Lodge"));
  EXPECT_EQ(StatusText(25), Padded("Sysop Name: Dale Cooper"));
}

TEST_F(StatusTest, PageThreeIsRebuiltAtEachRedraw) {
  kit::StatusLine.page = 3;
  kit::ShowStatus();
  EXPECT_EQ(StatusText(24), Padded("Program started on: 03-07-94 at 10:29   Current Time : 10:30   45 Min   Left"));
  EXPECT_EQ(StatusText(25),
            Padded("Flags:  A:[        ]  B:[        ]  C:[        ]  D:[        ]   [Snoop ON]"));
  kit::Console.snoop = false;
  kit::CallerInfo.TimeLeft = 7;
  clock.Advance(60000);
  kit::ShowStatus();
  EXPECT_EQ(StatusText(24), Padded("Program started on: 03-07-94 at 10:29   Current Time : 10:31   7 Min    Left"));
  EXPECT_EQ(StatusText(25).substr(0, 76),
            "Flags:  A:[        ]  B:[        ]  C:[        ]  D:[        ]   [Snoop OFF]");
}

struct MacroCase {
  const char* stored;
  const char* shown;
};
void PrintTo(const MacroCase& c, std::ostream* os) { *os << '"' << c.stored << '"'; }

class MacroTable : public StatusTest, public ::testing::WithParamInterface<MacroCase> {};

TEST_P(MacroTable, ExpandsEachTilde) {
  kit::StatusLine.top[5] = GetParam().stored;
  kit::StatusLine.page = 5;
  kit::ShowStatus();
  EXPECT_EQ(StatusText(24), Padded(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Macros, MacroTable,
    ::testing::Values(MacroCase{"[~R]", "[45 Min  ]"}, MacroCase{"[~S]", "[100  ]"}, MacroCase{"[~C]", "[10:30]"},
                      MacroCase{"[~A]", "[[ANSI]]"}, MacroCase{"[~B]", "[14400 Bps ]"},
                      MacroCase{"~X marks", "?X marks"}, MacroCase{"end~", "end?"},
                      MacroCase{"~~R", "?45 Min  "}, MacroCase{"~r", "?r"}, MacroCase{"~R~S~A", "45 Min  100  [ANSI]"},
                      MacroCase{"no macro", "no macro"}));

TEST_F(StatusTest, FieldsAreCutToTheirWidthAndLinesTo78) {
  kit::CallerInfo.BaudText = "115200-ARQ/V42BIS/LAPM";
  kit::CallerInfo.SecurityLevel = 65535;
  kit::CallerInfo.TimeLeft = -32768;
  kit::CallerInfo.Ansi = 0;
  kit::StatusLine.top[6] = "[~B][~S][~R][~A]";
  const std::string longLine = std::string(74, 'x') + "~R";
  kit::StatusLine.bottom[6] = longLine;
  kit::StatusLine.page = 6;
  kit::ShowStatus();
  EXPECT_EQ(StatusText(24), Padded("[115200-Arq][65535][-32768 M][      ]"));
  EXPECT_EQ(StatusText(25), std::string(74, 'x') + "-327");
}

TEST_F(StatusTest, ABaudTextWithATildeCannotExpandAgain) {
  kit::CallerInfo.BaudText = "~R";
  kit::StatusLine.top[5] = "~B|";
  kit::StatusLine.page = 5;
  kit::ShowStatus();
  EXPECT_EQ(StatusText(24), Padded("?r Bps    |"));
}

TEST_F(StatusTest, AnUnfilledPageShowsTwoEmptyGreyLines) {
  kit::SetStatusInfo();
  kit::StatusLine.page = 7;
  kit::ShowStatus();
  EXPECT_EQ(StatusText(24), std::string(78, ' '));
  EXPECT_EQ(StatusText(25), std::string(78, ' '));
  EXPECT_TRUE(AllGrey());
}

TEST_F(StatusTest, RedrawWithTheCursorOnLine24ScrollsTheBodyAndPutsTheCursorBack) {
  for (int r = 1; r <= 24; ++r) kit::WriteAt(1, r, 0x07, "line " + std::to_string(r));
  Screen().cursorCol = 12;
  Screen().cursorRow = 24;
  kit::ShowStatus();
  EXPECT_EQ(Row(1), "line 2");
  EXPECT_EQ(Row(22), "line 23");
  EXPECT_EQ(Row(23), "");
  EXPECT_TRUE(AllGrey());
  EXPECT_EQ(Cursor(), std::make_pair(12, 24));

  Screen().cursorRow = 10;
  kit::ShowStatus();
  EXPECT_EQ(Row(1), "line 2");  // elsewhere, no scroll
  EXPECT_EQ(Cursor(), std::make_pair(12, 10));
}

TEST_F(StatusTest, CheckTimeRedrawsOncePerFiveSecondSlot) {
  kit::SetStatusInfo();
  kit::Console.statusOn = true;
  kit::CheckTime();
  EXPECT_EQ(StatusText(25).substr(0, 13), "Security: 100");
  kit::WriteAt(2, 25, 0x70, "X");
  clock.Advance(2000);  // 10:30:17, the same slot as 10:30:15
  kit::CheckTime();
  EXPECT_EQ(Screen().At(2, 25).ch, 'X');
  clock.Advance(3000);  // 10:30:20, a new slot
  kit::CheckTime();
  EXPECT_EQ(Screen().At(2, 25).ch, 'S');
}
