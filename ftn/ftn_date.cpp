// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_date.h"

#include <cstdio>

namespace ftn {
namespace {

// Turns a Date into the text of a message header and back, and gives the ISO day. Parsing is one
// pass from left to right: Number, Month and Char share the position `at` and move it past what
// they took, so the order of the calls in ParseFtnDate is the grammar itself. The caller's date is
// written only after the whole text was read and Valid accepted the fields.
constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// 79 gives 2079, 80 gives 1980.
int FullYear(int twoDigits) { return twoDigits >= 80 ? 1900 + twoDigits : 2000 + twoDigits; }

// A number of 1 to `most` digits at `at`, past any spaces before it.
bool Number(std::string_view text, size_t& at, size_t most, int& value) {
  while (at < text.size() && text[at] == ' ') ++at;
  size_t start = at;
  value = 0;
  while (at < text.size() && at - start < most && text[at] >= '0' && text[at] <= '9')
    value = value * 10 + (text[at++] - '0');
  return at > start;
}

bool Char(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

bool Month(std::string_view text, size_t& at, int& month) {
  while (at < text.size() && text[at] == ' ') ++at;
  // `at` never passes the end of the text, where substr would throw; at the end it gives an empty
  // piece, which matches no month.
  for (int m = 0; m < 12; ++m)
    if (text.substr(at, 3) == kMonths[m]) {
      month = m + 1;
      at += 3;
      return true;
    }
  return false;
}

// Each field in its range; a leap second allowed.
bool Valid(const Date& d) {
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31 && d.hour < 24 && d.minute < 60 && d.second < 62;
}

}  // namespace

std::string FtnDateText(const Date& d) {
  char text[32];
  // Month 1 takes index 0; the month 0 of an unset Date takes index 11 instead of one before the
  // table. %s can take data() because each view covers a whole literal, with its NUL behind it.
  std::snprintf(text, sizeof text, "%02d %s %02d  %02d:%02d:%02d", d.day % 100,
                kMonths[(d.month + 11) % 12].data(), d.year % 100, d.hour % 100, d.minute % 100, d.second % 100);
  return text;
}

bool ParseFtnDate(std::string_view text, Date& date) {
  Date d;
  size_t at = 0;
  int year = 0;
  // The older form starts with the day of the week.
  if (text.size() >= 4 && text[0] >= 'A' && text[0] <= 'Z') at = 4;
  if (!Number(text, at, 2, d.day) || !Month(text, at, d.month) || !Number(text, at, 2, year) ||
      !Number(text, at, 2, d.hour) || !Char(text, at, ':') || !Number(text, at, 2, d.minute))
    return false;
  // The seconds may be missing and then stay 0, but a second colon with no digits after it is an
  // error.
  if (Char(text, at, ':') && !Number(text, at, 2, d.second)) return false;
  d.year = FullYear(year);
  if (!Valid(d)) return false;
  date = d;
  return true;
}

std::string IsoDateText(const Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
  return text;
}

}  // namespace ftn
