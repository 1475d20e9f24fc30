// The debug log, DEBUG01.QVD beside the program: one stamped line per call,
// the file open only while the line is written so that nothing is lost
// however the program ends.
#include <string>

#include "kit/base/caller.h"
#include "kit/bbs/startup.h"
#include "kit/term/text_routines.h"
#include "platform/files/files.h"

bool DebugLogOn = false;

void DebugLine(std::string_view message) {
  if (!DebugLogOn) return;
  std::string name(ProgramDirectory.View());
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
