#include "kit/bbs/dropfile.h"

#include <cstdint>
#include <string>

#include "kit/base/caller.h"
#include "kit/base/exit_codes.h"
#include "kit/bbs/drop_conversions.h"
#include "kit/bbs/drop_readers.h"
#include "kit/bbs/startup.h"
#include "kit/term/text_routines.h"
#include "kit/term/status.h"
#include "kit/term/watch.h"
#include "platform/files/files.h"
#include "platform/halt.h"
#include "platform/error_line.h"
#include "platform/host/host_terminal.h"
#include "platform/serial/driver.h"
#include "platform/start/platform_start.h"

bool UseDoorSys = false;
bool UseDoor32 = false;
bool CallerOnLine = false;

std::string DropFilePath(std::string_view directory, std::string_view name) {
  std::string path = directory.empty() ? std::string() : VerifyDir(directory);
  path += name;
  return path;
}

void RequireDropFile(const std::string& path) {
  if (platform::EntryExists(path)) return;
  DebugLine("Could not find " + path);
  platform::HaltReporting(exitcode::kNoDropFile, MissingDropFileLine(path));
}

std::string MissingDropFileLine(std::string_view path) {
  const size_t cut = path.find_last_of("/\\");
  const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  std::string_view directory = cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
  std::string where;
  if (directory.empty() || directory.front() != '/') {
    platform::GetCurrentDir(where);
    if (!directory.empty()) where += '/';
  }
  where += directory;
  return "no " + UpperCased(name) + " in " + where;
}

void FindPortName(std::string_view line, std::string_view suffix) {
  std::string port = "COM0";
  port += suffix;
  for (char n = '0'; n <= '4'; ++n) {
    port[3] = n;
    if (line.find(port) == std::string_view::npos) continue;
    CallerInfo.LocalMode = n == '0';
    if (n != '0') CallerInfo.ComPort = static_cast<uint8_t>(n - '1');
    return;
  }
}

void TakeSecurityLevel(std::string_view line) {
  DropLevel level = SecurityNumber(line);
  CallerInfo.SecurityLevel = level.level;
  CallerInfo.SecurityKnown = level.known;
}

void ReadDropFile(std::string_view nodeText, std::string_view directory) {
  // The node does not choose the file: the BBS writes dorinfo1.def for
  // this door on every node.
  (void)nodeText;
  if (UseDoor32)
    ReadDoor32(directory);
  else if (UseDoorSys)
    ReadDoorSys(directory);
  else
    ReadDorinfo(directory);
  if (CallerOnLine && CallerInfo.LocalMode) {
    CallerInfo.LocalMode = false;
    CallerInfo.ComPort = 0;
    DebugLine("Local Mode read as a caller on COM1: the line was named");
  }
  // A local session although the line is standard input and output: they
  // are the sysop's console then, and the door is shown there.
  if (CallerInfo.LocalMode && platform::SerialUsesStdio()) platform::HostTerminalStart(true);
  if (CallerInfo.LocalMode && platform::ConsoleWithoutTerminal()) {
    const std::string note = "Local session without a terminal: it ends after " + std::to_string(IdleLimit) +
                             " minutes without a key while no monitor is attached";
    DebugLine(note);
    platform::ReportError(note);
  }

  DebugLine("Function : GetSysDir");
  DebugLine(".\\");
  DebugLine("Message name = ");
  DebugLine("GetDorinfo completed successfully!");
  SetStatusInfo();
}
