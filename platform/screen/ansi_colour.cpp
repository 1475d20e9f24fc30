// SPDX-License-Identifier: Apache-2.0
#include "platform/screen/ansi_colour.h"

namespace platform {
namespace {

constexpr char kEsc = 27;
// The ANSI colour of each PC colour 0-7.
constexpr char kAnsiColor[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

std::string AnsiColorCode(Colour colour) {
  uint8_t fore = colour.fore;
  char bold = '0';
  if (fore >= 8) {
    fore = static_cast<uint8_t>(fore - 8);
    bold = '1';
  }
  // Short enough to stay inside the string: nothing is allocated.
  std::string seq = {kEsc, '['};
  if (colour.blink) {
    seq += bold;
    seq += ";5";
  } else {
    seq += "0;";
    seq += bold;
  }
  // Colours outside the table are the caller's mistake; masking keeps them
  // inside it.
  for (char c : {';', '3', kAnsiColor[fore & 7], ';', '4', kAnsiColor[colour.back & 7], 'm'}) seq += c;
  return seq;
}

}  // namespace platform
