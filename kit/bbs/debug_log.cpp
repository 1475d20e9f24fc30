// SPDX-License-Identifier: Apache-2.0
// The debug log, DEBUG01.QVD: one stamped line per call, the file open only
// while the line is written so that nothing is lost however the program
// ends. It goes beside the program only where the program lives in a door
// directory of its own (one holding scrawl.cfg, as on DOS and in the demo
// node) that it may write; otherwise, an installed door in /usr/bin above
// all, into the current directory, the node's. A name that is no safe log
// (a link, a FIFO: the directory may be one a group shares) is reported
// once and the log left off; the door goes on.
#include <string>

#include "kit/base/caller.h"
#include "kit/bbs/debug_log.h"
#include "kit/term/text_routines.h"
#include "platform/logs/error_line.h"
#include "platform/files/files.h"
#include "platform/text/pstring.h"

namespace kit {

namespace {

platform::PString<255> programDirectory;
bool debugLogOn = false;

// The configuration's name, which kit/bbs does not take from config/.
constexpr std::string_view kDoorConfigName = "scrawl.cfg";

bool InADoorDirectoryOfItsOwn(std::string_view programDir) {
  return platform::KindOf(std::string(programDir) + std::string(kDoorConfigName)) == platform::EntryKind::kFile &&
         platform::DirectoryWritable(programDir);
}

}  // namespace

void SetProgramDirectory(std::string_view directory) { programDirectory = directory; }

std::string_view ProgramDirectory() { return programDirectory.View(); }

void SwitchDebugLog(bool on) { debugLogOn = on; }

bool DebugLogOn() { return debugLogOn; }

void DebugLine(std::string_view message) {
  if (!debugLogOn) return;
  std::string name;
  if (InADoorDirectoryOfItsOwn(programDirectory.View())) name = programDirectory.View();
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
    debugLogOn = false;
    platform::ReportErrorAtEnd("debug log not used: " + platform::ResolvePath(name) + ": " + refused);
  }
}

}  // namespace kit
