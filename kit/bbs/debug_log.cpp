// SPDX-License-Identifier: Apache-2.0
// The debug log, DEBUG01.QVD beside the program: one stamped line per call,
// the file open only while the line is written so that nothing is lost
// however the program ends. An installed door lives where it may not write
// (/usr/bin): its log then goes to the current directory, the node's. A
// name that is no safe log (a link, a FIFO: the directory may be one a
// group shares) is reported once and the log left off; the door goes on.
#include <string>

#include "kit/base/caller.h"
#include "kit/bbs/startup.h"
#include "kit/term/text_routines.h"
#include "platform/error_line.h"
#include "platform/files/files.h"

bool DebugLogOn = false;

void DebugLine(std::string_view message) {
  if (!DebugLogOn) return;
  std::string name;
  if (platform::DirectoryWritable(ProgramDirectory.View())) name = ProgramDirectory.View();
  name += "DEBUG";
  name += CallerInfo.NodeNumber.View();
  name += ".QVD";

  std::string line = " % ";
  line += DateText();
  line += "  ";
  line += TimeText();
  line += "   ";
  line += message;
  if (const char* refused = platform::AppendTextLine(name, Cut255(line))) {
    DebugLogOn = false;
    platform::ReportErrorAtEnd("debug log not used: " + platform::ResolvePath(name) + ": " + refused);
  }
}
