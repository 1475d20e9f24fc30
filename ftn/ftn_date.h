// SPDX-License-Identifier: Apache-2.0
// The dates echomail carries, "DD Mon YY  HH:MM:SS" (FTS-0001), and the
// ISO day the exports give.
#pragma once
#include <string>
#include <string_view>

namespace ftn {

struct Date {
  int year = 0;  // four digits
  int month = 0;  // 1..12
  int day = 0;
  int hour = 0, minute = 0, second = 0;
};

std::string FtnDateText(const Date& date);
// "DD Mon YY  HH:MM:SS", or the older "Www DD Mon YY HH:MM"; false for
// neither. Two-digit years from 80 are of the 1900s.
bool ParseFtnDate(std::string_view text, Date& date);
// "2027-01-01".
std::string IsoDateText(const Date& date);

}  // namespace ftn
