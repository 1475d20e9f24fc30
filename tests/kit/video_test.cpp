// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "kit/term/video.h"
#include "platform/screen/text_screen.h"
#include "support/fake_world.h"

using platform::Screen;

class VideoTest : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    kit::ResetVideo();
    // Each line shows its own number, in its own colour.
    for (int r = 1; r <= 25; ++r) kit::WriteAt(1, r, static_cast<uint8_t>(r), "line " + std::to_string(r));
  }
};

TEST_F(VideoTest, ScrollAreaMovesTheBodyUpAndBlanksItsLastLineInItsOldColours) {
  kit::ScrollArea(1, 1, 80, 23);
  EXPECT_EQ(Row(1), "line 2");
  EXPECT_EQ(Row(22), "line 23");
  EXPECT_EQ(Row(23), "");
  EXPECT_EQ(AttrAt(1, 23), 23);  // blanked, colours kept
  EXPECT_EQ(Row(24), "line 24");
  EXPECT_EQ(Row(25), "line 25");
  EXPECT_EQ(kit::LastWinError(), 0);
}

TEST_F(VideoTest, DrawBoxStyleZeroPaintsTheStatusLinesBlackOnGrey) {
  kit::DrawBox(1, 24, 80, 25, platform::Colour{platform::kBlack, platform::kLightGrey});
  for (int r = 24; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      EXPECT_EQ(Screen().At(c, r).ch, ' ');
      EXPECT_EQ(Screen().At(c, r).attr, 0x70);
    }
  EXPECT_EQ(Row(23), "line 23");
}

TEST_F(VideoTest, AMoveShortOfMemoryLeavesTheScreenAndSetsError9) {
  kit::ResetVideo(100);
  kit::ScrollArea(1, 1, 80, 23);
  EXPECT_EQ(kit::LastWinError(), 9);
  EXPECT_EQ(Row(1), "line 1");
  EXPECT_EQ(Row(2), "line 2");
}

TEST_F(VideoTest, OverlappingMoveDownKeepsTheSource) {
  kit::MoveBlock(1, 1, 10, 3, 1, 2);
  EXPECT_EQ(Row(1), "line 1");
  EXPECT_EQ(Row(2), "line 1");
  EXPECT_EQ(Row(4), "line 3");
}

TEST_F(VideoTest, MovesRunAsVideoMemoryDoesAndReadBlanksPastTheScreensEnd) {
  // Columns past 80 are the next line's first ones.
  kit::MoveBlock(75, 1, 84, 1, 1, 10);
  EXPECT_EQ(Row(10), "      line");
  EXPECT_EQ(AttrAt(6, 10), 0x07);
  EXPECT_EQ(AttrAt(7, 10), 2);
  // A source below the last line reads as blanks; a destination there is
  // not written.
  kit::MoveBlock(1, 24, 80, 26, 1, 1);
  EXPECT_EQ(Row(1), "line 24");
  EXPECT_EQ(Row(2), "line 25");
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(AttrAt(1, 3), 0x07);
  kit::MoveBlock(1, 5, 80, 6, 1, 25);
  EXPECT_EQ(Row(25), "line 5");
  EXPECT_EQ(Row(24), "line 24");
}

TEST_F(VideoTest, WriteAtRunsOnIntoTheNextLine) {
  kit::WriteAt(79, 5, 0x1E, "abcd");
  EXPECT_EQ(Screen().At(80, 5).ch, 'b');
  EXPECT_EQ(Screen().At(1, 6).ch, 'c');
  EXPECT_EQ(Screen().At(2, 6).attr, 0x1E);
}

TEST_F(VideoTest, FillAreaCutsAtColumn80AndPaintsNothingUpsideDown) {
  kit::FillArea(75, 1, 90, 1, platform::Colour{platform::kWhite, platform::kBlue});
  EXPECT_EQ(AttrAt(80, 1), 0x1F);
  EXPECT_EQ(AttrAt(74, 1), 0x07);
  kit::FillArea(1, 5, 80, 4, platform::Colour{platform::kWhite, platform::kBlue});
  EXPECT_EQ(Row(4), "line 4");
  EXPECT_EQ(Row(5), "line 5");
}
