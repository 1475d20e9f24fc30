// SPDX-License-Identifier: Apache-2.0
// The one record of who is calling, over which port, in which terminal
// mode and for how long.
#pragma once
#include <cstdint>
#include <string>

#include "platform/text/pstring.h"

namespace kit {

struct CallerRecord {
  platform::PString<35> UserName;
  platform::PString<35> FirstName;
  platform::PString<255> Location;
  platform::PString<35> BaudText;
  uint8_t ComPort = 0;  // 0 = COM1
  bool LocalMode = true;
  uint8_t Ansi = 0;  // 1: the caller's terminal takes ANSI sequences
  uint16_t SecurityLevel = 0;
  // False when the drop file's level was no number: the caller then has no
  // right that a level gives, whatever level the sysop set for it.
  bool SecurityKnown = true;
  int16_t TimeLeft = 5;  // minutes
  platform::PString<255> BbsName;
  platform::PString<35> SysopName;
  platform::PString<20> StartDate;
  platform::PString<10> StartTime;
  platform::PString<3> NodeNumber = std::string_view("01");  // two digits at least; nodes go to 999
};

// The one caller record, which the whole door reads by field name. Written
// only by ReadDropFile (the whole record), the start-up (the start values,
// StartDate, StartTime, NodeNumber) and the watch (TimeLeft each minute and
// at the sysop's time keys, LocalMode when the carrier is lost).
extern CallerRecord CallerInfo;

// The values at kit start.
void ResetCallerInfo();
// NodeNumber from a node number: 3 gives "03", 120 "120". A number outside
// 1-999 is no node and leaves it as it was.
void SetNodeNumber(CallerRecord& caller, int32_t node);

}  // namespace kit
