// SPDX-License-Identifier: Apache-2.0
// DORINFO1.DEF, the 12-line drop file; its lines are trimmed before use.
#include <string>

#include "kit/bbs/drop_conversions.h"
#include "kit/bbs/drop_lines.h"
#include "kit/bbs/drop_readers.h"
#include "kit/term/text_routines.h"
#include "platform/text/shown_text.h"

namespace kit {

namespace {

constexpr int kDorinfoLines = 12;

// A first and a last name as one capitalised name; the last may be empty.
std::string JoinedName(std::string_view first, std::string_view last) {
  std::string name(first);
  if (!last.empty()) {
    name += ' ';
    name += last;
  }
  return ProperName(name);
}

}  // namespace

DropRead ParseDorinfo(std::string_view bytes, const CallerRecord& before) {
  DropRead read{before, {}, {}};
  read.Debug("Reading Dorinfo");
  DropLines lines = SplitDropLines(bytes);
  TrimDropLines(lines, kDorinfoLines);

  CallerRecord& caller = read.caller;
  caller.BbsName = platform::UpperCased(lines[1]);
  caller.SysopName = JoinedName(lines[2], lines[3]);
  FindPortName(caller, lines[4], "");
  caller.BaudText = lines[5];
  caller.FirstName = lines[7];
  caller.UserName = JoinedName(lines[7], lines[8]);
  caller.Location = lines[9];
  caller.Ansi = lines[10] == "0" ? 0 : 1;
  TakeSecurityLevel(caller, lines[11]);
  caller.TimeLeft = MinutesNumber(lines[12]);
  return read;
}

}  // namespace kit
