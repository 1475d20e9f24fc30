// DORINFO1.DEF, the 12-line drop file; its lines are trimmed before use.
#include <string>

#include "kit/base/caller.h"
#include "kit/bbs/drop_conversions.h"
#include "kit/bbs/drop_lines.h"
#include "kit/bbs/drop_readers.h"
#include "kit/bbs/startup.h"
#include "kit/term/text_routines.h"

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

void ReadDorinfo(std::string_view directory) {
  // Always node 1's name: the BBS writes this door's file under it.
  std::string path = DropFilePath(directory, "dorinfo1.def");
  DebugLine("Searching For " + path);
  RequireDropFile(path);

  platform::TextFile file;
  OpenDropFile(file, path);
  DebugLine("Reading Dorinfo");
  DropLines lines;
  ReadDropLines(file, lines, 1, kDorinfoLines);
  file.Close();
  for (int n = 1; n <= kDorinfoLines; ++n) lines.line[n] = std::string(TrimBlanks(lines[n]));

  CallerInfo.BbsName = UpperCased(lines[1]);
  CallerInfo.SysopName = JoinedName(lines[2], lines[3]);
  FindPortName(lines[4], "");
  CallerInfo.BaudText = lines[5];
  CallerInfo.FirstName = lines[7];
  CallerInfo.UserName = JoinedName(lines[7], lines[8]);
  CallerInfo.Location = lines[9];
  CallerInfo.Ansi = lines[10] == "0" ? 0 : 1;
  TakeSecurityLevel(lines[11]);
  CallerInfo.TimeLeft = MinutesNumber(lines[12]);
}
