// DOOR32.SYS, the 11-line drop file of today's BBS packages: the comm type
// and the inherited handle of the caller's line come first, the node last.
#include <cstdint>
#include <string>

#include "kit/base/caller.h"
#include "kit/bbs/drop_conversions.h"
#include "kit/bbs/drop_lines.h"
#include "kit/bbs/drop_readers.h"
#include "kit/bbs/startup.h"
#include "platform/files/files.h"
#include "platform/serial/driver.h"

namespace {

constexpr int kDoor32Lines = 11;
constexpr int kCommLocal = 0;
constexpr int kCommSerial = 1;
constexpr int kCommTelnet = 2;

void DebugField(std::string_view label, std::string_view line) {
  std::string text(label);
  text += " : |";
  text += line;
  text += '|';
  DebugLine(text);
}

// Comm type 1 is a serial handle, 2 a telnet socket; both are COM1 to the
// door. Any other type, a number or not, names no line and leaves local mode
// as it was, as a port line naming no port does.
void CommLine(const DropLines& lines) {
  DebugField("Comm", lines[1]);
  const DropNumber comm = ConvertNumber(lines[1]);
  DebugLine("Err  : " + std::to_string(comm.errorPos));
  if (comm.value == kCommLocal) {
    CallerInfo.LocalMode = true;
    DebugLine("Local Mode");
    return;
  }
  if (comm.value != kCommSerial && comm.value != kCommTelnet) return;
  DebugField("Handle", lines[2]);
  std::string line = "fd:" + std::to_string(ConvertNumber(lines[2]).value);
  if (comm.value == kCommTelnet) line += ",telnet";
  CallerInfo.LocalMode = false;
  CallerInfo.ComPort = 0;
  platform::SetDropFileLine(0, line);
}

}  // namespace

void ReadDoor32(std::string_view directory) {
  std::string path = DropFilePath(directory, "door32.sys");
  // The node is known before the first debug line, so that every line of
  // this run goes to the node's own log.
  DropLines lines;
  const bool there = platform::EntryExists(path);
  if (there) {
    platform::TextFile file;
    OpenDropFile(file, path);
    ReadDropLines(file, lines, 1, kDoor32Lines);
    file.Close();
    for (int n = 1; n <= kDoor32Lines; ++n) lines.line[n] = std::string(TrimBlanks(lines[n]));
    SetNodeNumber(ConvertNumber(lines[11]).value);
  }
  if (!directory.empty()) DebugLine("Looking for " + path);
  RequireDropFile(path);

  DebugLine("Reading Door32.Sys");
  CommLine(lines);
  CallerInfo.BaudText = lines[3] + " BAUD,N,8,1";
  CallerInfo.BbsName = lines[4];
  // The alias stands in for a real name the BBS does not know.
  CallerInfo.UserName = lines[6].empty() ? lines[7] : lines[6];
  CallerInfo.FirstName = FirstWord(CallerInfo.UserName);
  CallerInfo.Location = std::string_view("Unknown");
  TakeSecurityLevel(lines[8]);
  CallerInfo.TimeLeft = MinutesNumber(lines[9]);
  // 0 is plain text; ANSI, AVATAR, RIP and the rest all understand ANSI.
  CallerInfo.Ansi = ConvertNumber(lines[10]).value >= 1 ? 1 : 0;
  CallerInfo.SysopName = std::string_view("Sysop");
  DebugField("Node", lines[11]);
  DebugLine("Successfully read Door32.Sys");
}
