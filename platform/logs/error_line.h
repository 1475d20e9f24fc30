// SPDX-License-Identifier: Apache-2.0
// Where an error line goes: standard error, unless the program's start
// named a log file because standard error is the caller's screen there.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// What stands before each line in the log: date, time, node, program.
using ErrorStamp = std::string (*)();

// One error line, given without its line end. On standard error it waits
// at most two seconds for room, so that a console that takes no output
// cannot hold the program; the line is then dropped.
void ReportError(std::string_view line);
// Whether a line would go out now: the log is always ready; standard error
// is given those two seconds to have room.
bool ErrorLineHasRoom();
// From now on error lines are appended to `path` by the rule of every log
// (platform/logs/log_file.h), one write each so that several programs may share
// the file, each after `stamp`'s text. A log that cannot be written leaves the
// line to standard error, with the reason when the log was refused as
// unsafe; unless `lineOnStandardError` (the caller's line is standard input
// and output) and standard error is that very file: the line is then lost
// rather than shown to the caller.
void SendErrorsToLog(std::string_view path, ErrorStamp stamp, bool lineOnStandardError);
// Whether lines go to the log rather than standard error.
bool ErrorsGoToLog();
// While lines go to standard error, each is appended to `path` as well, by
// the same rule and after the same stamp: standard error may be the BBS's
// own output, which the sysop never sees, or a caller's screen that is
// cleared at once; the log keeps the reason. Empty `path`: no copy.
void CopyErrorsToLog(std::string_view path, ErrorStamp stamp);
// A line about something the program went on without (a log it did not
// use): to the log at once when there is one, else kept until the sysop's
// terminal is itself again at the program's end (ReportHeldErrors, from
// FinishPlatform), so that it does not land in the middle of the screen.
void ReportErrorAtEnd(std::string_view line);
void ReportHeldErrors();
// Back to standard error (tests).
void SendErrorsToStandardError();

}  // namespace platform
