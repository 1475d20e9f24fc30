// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "platform/screen/ansi_colour.h"
#include "platform/screen/colour.h"

namespace platform {
namespace {

TEST(ColourTest, PacksTheAttributeByte) {
  const struct {
    Colour colour;
    uint8_t attr;
  } cases[] = {
      {Colour(kWhite), 0x0F},
      {Colour(kBlack, kLightGrey), 0x70},
      {Colour(kLightRed, kLightGrey), 0x7C},
      {Colour(kWhite, kBlue), 0x1F},
      {Colour(kBlue, kBlue, true), 0x91},
      {Colour(), 0x07},  // the screen's own light grey on black
      {Colour(0x1F, 0x0A), 0x2F},  // past their bits: cut to them
  };
  for (const auto& c : cases) EXPECT_EQ(c.colour.Attr(), c.attr) << int(c.attr);
}

TEST(ColourTest, AnAttributeByteReadsBackAsTheColourItPacks) {
  EXPECT_EQ(Colour::FromAttr(0x9E), Colour(kYellow, kBlue, true));
  EXPECT_EQ(Colour::FromAttr(0x07), Colour());
  for (int attr = 0; attr < 256; ++attr)
    EXPECT_EQ(Colour::FromAttr(static_cast<uint8_t>(attr)).Attr(), attr) << attr;
}

TEST(ColourTest, AnsiSequenceOfAColour) {
  EXPECT_EQ(AnsiColorCode(kWhite), "\x1b[0;1;37;40m");
  EXPECT_EQ(AnsiColorCode(Colour(kYellow, kBlue, true)), "\x1b[1;5;33;44m");
  EXPECT_EQ(AnsiColorCode(Colour(kCyan, kGreen)), "\x1b[0;0;36;42m");
}

}  // namespace
}  // namespace platform
