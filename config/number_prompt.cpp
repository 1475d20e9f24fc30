// SPDX-License-Identifier: Apache-2.0
#include "config/number_prompt.h"

#include "config/console_routines.h"
#include "config/window/text_window_console.h"
#include "platform/text/shown_text.h"

namespace editor {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsBlankLine(std::string_view line) {
  for (char c : line)
    if (!IsBlank(c)) return false;
  return true;
}

}  // namespace

bool ParseWholeNumber(std::string_view line, int32_t& value) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  size_t end = i;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  std::string_view word = line.substr(i, end - i);

  bool negative = false;
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
    negative = word[0] == '-';
    word.remove_prefix(1);
  }
  int base = 10;
  if (!word.empty() && word[0] == '$') {
    base = 16;
    word.remove_prefix(1);
  }
  if (word.empty()) return false;

  // The magnitude may reach 2^31 only for the most negative number.
  const int64_t limit = negative ? INT64_C(2147483648) : INT64_C(2147483647);
  int64_t magnitude = 0;
  for (char c : word) {
    const int d = platform::DigitValue(c, base);
    if (d < 0) return false;
    magnitude = magnitude * base + d;
    if (magnitude > limit) return false;
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

int32_t ReadWholeNumber(std::string_view prompt, int32_t low, int32_t high) {
  window::WinWrite(prompt);
  for (;;) {
    std::string_view line = window::WinReadLn();
    if (IsBlankLine(line)) continue;
    int32_t value = 0;
    if (ParseWholeNumber(line, value) && value >= low && value <= high) return value;
    Beep();
    window::WinWrite(prompt);
  }
}

}  // namespace editor
