// SPDX-License-Identifier: Apache-2.0
#include "platform/text/shown_text.h"

namespace platform {

char UpCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpCase(a[i]) != UpCase(b[i])) return false;
  return true;
}

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpCase(c);
  return upper;
}

char VisibleChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 32 || u == 127 ? '?' : c;
}

std::string VisibleText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) c = VisibleChar(c);
  return shown;
}

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

bool SaysOn(std::string_view value) { return SameIgnoringCase(value, "ON"); }

}  // namespace platform
