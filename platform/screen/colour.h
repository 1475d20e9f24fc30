// SPDX-License-Identifier: Apache-2.0
// A PC text colour: what the video attribute byte packs (blink 80h,
// background 70h, foreground 0Fh), and what the door's ANSI sequences and
// the sysop's tools say in colours.
#pragma once
#include <cstdint>

namespace platform {

// The sixteen colours of the PC; a background is one of the first eight.
enum PcColour : uint8_t {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

struct Colour {
  uint8_t fore = kLightGrey;
  uint8_t back = kBlack;
  bool blink = false;

  constexpr Colour() = default;
  // A named colour alone is that colour on black, steady.
  constexpr Colour(PcColour foreground) : fore(foreground) {}  // NOLINT(google-explicit-constructor)
  constexpr Colour(PcColour foreground, PcColour background, bool blinking = false)
      : fore(foreground), back(background), blink(blinking) {}
  // Colour numbers held in bytes; an attribute byte is FromAttr's.
  explicit constexpr Colour(uint8_t foreground, uint8_t background = kBlack, bool blinking = false)
      : fore(foreground), back(background), blink(blinking) {}

  // What an attribute byte packs.
  static constexpr Colour FromAttr(uint8_t attr) {
    return Colour(static_cast<uint8_t>(attr & 0x0F), static_cast<uint8_t>(attr >> 4 & 0x07), (attr & 0x80) != 0);
  }

  // The attribute byte; a foreground past 15 or a background past 7 is
  // cut to its bits.
  constexpr uint8_t Attr() const {
    return static_cast<uint8_t>((blink ? 0x80 : 0) | (back & 0x07) << 4 | (fore & 0x0F));
  }
  constexpr bool operator==(const Colour&) const = default;
};

}  // namespace platform
