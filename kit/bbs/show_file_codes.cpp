// SPDX-License-Identifier: Apache-2.0
#include "kit/bbs/show_file_codes.h"

#include <cstdint>
#include <string>

#include "kit/base/caller.h"
#include "kit/term/console.h"
#include "kit/term/text_routines.h"
#include "platform/text/shown_text.h"

namespace kit {

namespace {

constexpr std::string_view kUnknown = "N/A";

std::string_view YesNo() { return CallerInfo.Ansi == 1 ? "YES" : "NO"; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case included: that colour stays as it is
}

// Foreground digit, then background digit whose values 8-15 mean blink.
void ColourCode(char fore, char back) {
  int f = HexDigit(fore);
  int b = HexDigit(back);
  if (f >= 0) Console.colour.fore = static_cast<uint8_t>(f);
  if (b >= 0) {
    Console.colour.blink = b >= 8;
    Console.colour.back = static_cast<uint8_t>(b & 7);
  }
  SetColor(Console.colour);
}

std::string_view MessageText(std::string_view code) {
  if (code == "497") return "***MESSAGE*** from";
  if (code == "496") return "on node";
  if (code == "258") return "Press (RETURN) to continue:";
  return kUnknown;
}

}  // namespace

void CallerCode(char letter, ShowPiece& piece) {
  switch (letter) {
    case 'A': piece.Set(platform::VisibleText(ProperName(CallerInfo.UserName))); break;
    case 'B': piece.Set(platform::VisibleText(ProperName(CallerInfo.Location))); break;
    case 'C': piece.Set("Hidden"); break;
    case 'W': piece.Set(platform::VisibleText(ProperName(CallerInfo.FirstName))); break;
    case 'X': piece.Set(YesNo()); break;
    default: piece.Set(kUnknown); break;
  }
}

size_t KitCode(std::string_view line, size_t k, ShowPiece& piece) {
  char letter = k < line.size() ? line[k] : '\0';
  size_t last = line.empty() ? 0 : line.size() - 1;
  switch (letter) {
    case 'I': piece.Set(TimeText()); break;
    case 'J': piece.Set(DateText()); break;
    case 'L':
    case 'N':
    case 'P': piece.Set("0"); break;
    case 'O': piece.Set(std::to_string(CallerInfo.TimeLeft)); break;
    case 'R': {
      std::string_view baud = CallerInfo.BaudText;
      size_t blank = baud.find(' ');
      piece.Set(platform::VisibleText(blank == std::string_view::npos ? std::string_view() : baud.substr(0, blank)));
      break;
    }
    case 'W': piece.Set(platform::VisibleText(CallerInfo.FirstName)); break;
    case 'X': piece.Set(YesNo()); break;
    case '[':
      piece.Clear();
      // Cut short by the line's end, it changes nothing and takes the rest.
      if (k + 2 >= line.size()) return last;
      ColourCode(line[k + 1], line[k + 2]);
      return k + 2;
    case ']': piece.Set(MessageText(line.substr(k + 1, 3))); return k + 3 < line.size() ? k + 3 : last;
    default: piece.Set(kUnknown); break;
  }
  return k;
}

}  // namespace kit
