// SPDX-License-Identifier: Apache-2.0
#include "door/utility.h"

#include "kit/term/text_routines.h"
#include "platform/clock/clock.h"

std::string DateStamp(char separator) {
  platform::DosTime now = platform::SystemClock().Now();
  std::string year = std::to_string(now.year);
  return std::to_string(now.month) + separator + std::to_string(now.day) + separator + year.substr(2, 2);
}
