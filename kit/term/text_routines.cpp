// SPDX-License-Identifier: Apache-2.0
#include "kit/term/text_routines.h"

#include <cstdio>

#include "platform/clock/clock.h"

namespace kit {

namespace {

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::string_view Cut255(std::string_view text) { return text.substr(0, kTextCapacity); }

std::string ProperName(std::string_view text) {
  std::string name(Cut255(text));
  bool wordStart = true;
  for (char& c : name) {
    if (wordStart && IsLower(c)) {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!wordStart && IsUpper(c)) {
      c = static_cast<char>(c - 'A' + 'a');
    }
    wordStart = (c == ' ' || c == '-');
  }
  return name;
}

std::string RepeatChar(int16_t count, char ch) {
  if (count < 1) return {};
  size_t n = static_cast<size_t>(count) < kTextCapacity ? static_cast<size_t>(count) : kTextCapacity;
  return std::string(n, ch);
}

std::string TimeText() {
  platform::DosTime now = platform::SystemClock().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
  return text;
}

std::string DateText() {
  platform::DosTime now = platform::SystemClock().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", now.month, now.day, now.year % 100);
  return text;
}

}  // namespace kit
