// The debug log, DEBUG01.QVD beside the program: one stamped line per call,
// the file open only while the line is written so that nothing is lost
// however the program ends. An installed door lives where it may not write
// (/usr/bin): its log then goes to the current directory, the node's.
#include <string>

#include "kit/base/caller.h"
#include "kit/bbs/startup.h"
#include "kit/term/text_routines.h"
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
  platform::AppendTextLine(name, Cut255(line));
}
