// SPDX-License-Identifier: Apache-2.0
// An entry's date as the writing screen stamps it and the sysop's tools
// read it back: "m/d/yy", month and day without leading zeros, the year's
// last two digits.
#pragma once
#include <string>
#include <string_view>

#include "platform/clock/clock.h"

namespace wall {

// The date of `day` (its year of four digits; the time is not written).
std::string EntryDateText(const platform::DosTime& day);
// Today's, by the platform's clock.
std::string TodaysEntryDate();
// A date of that form read into `day` (year, month and day; the time
// zero): false for anything else or a month or day out of range. A
// two-digit year from 80 is of the 1900s.
bool ParseEntryDate(std::string_view text, platform::DosTime& day);

}  // namespace wall
