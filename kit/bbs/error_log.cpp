// SPDX-License-Identifier: Apache-2.0
// The error log: when the caller's line is standard input and output,
// standard error is the caller's screen too, so error lines go to a file of
// the door's home instead, stamped with date, time and node. Where they go
// to standard error, a wrapper may have them copied into that file too.
#include <cstdio>
#include <string>

#include "kit/base/caller.h"
#include "kit/bbs/error_log.h"
#include "platform/clock/clock.h"
#include "platform/logs/error_line.h"

namespace kit {

namespace {

std::string ErrorStampText() {
  const platform::DosTime t = platform::SystemClock().Now();
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d node %s scrawldoor: ", t.year, t.month, t.day,
                t.hour, t.minute, t.second, CallerInfo.NodeNumber.Str().c_str());
  return text;
}

}  // namespace

void StartErrorLog(std::string_view named, bool lineOnStandardError) {
  platform::SendErrorsToLog(named.empty() ? std::string_view(kErrorLogName) : named, ErrorStampText,
                            lineOnStandardError);
}

void StartErrorCopy(std::string_view path) { platform::CopyErrorsToLog(path, ErrorStampText); }

}  // namespace kit
