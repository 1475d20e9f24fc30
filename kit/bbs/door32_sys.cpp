// SPDX-License-Identifier: Apache-2.0
// DOOR32.SYS, the 11-line drop file of today's BBS packages: the comm type
// and the inherited handle of the caller's line come first, the node last.
// Line 4 names the BBS software ("Mystic BBS", "Magicka 0.10"), not the BBS:
// the name shown is the stand-in, which the configured name then replaces.
#include <cstdint>
#include <string>

#include "kit/bbs/drop_conversions.h"
#include "kit/bbs/drop_lines.h"
#include "kit/bbs/drop_readers.h"

namespace kit {

namespace {

constexpr int kDoor32Lines = 11;
constexpr int kCommLocal = 0;
constexpr int kCommSerial = 1;
constexpr int kCommTelnet = 2;

void DebugField(DropRead& read, std::string_view label, std::string_view line) {
  std::string text(label);
  text += " : |";
  text += line;
  text += '|';
  read.Debug(text);
}

// Comm type 1 is a serial handle, 2 a telnet socket; both are COM1 to the
// door. Any other type, a number or not, names no line and leaves local mode
// as it was, as a port line naming no port does.
void CommLine(const DropLines& lines, DropRead& read) {
  DebugField(read, "Comm", lines[1]);
  const DropNumber comm = ConvertNumber(lines[1]);
  read.Debug("Err  : " + std::to_string(comm.errorPos));
  if (comm.value == kCommLocal) {
    read.caller.LocalMode = true;
    read.Debug("Local Mode");
    return;
  }
  if (comm.value != kCommSerial && comm.value != kCommTelnet) return;
  DebugField(read, "Handle", lines[2]);
  read.comLine = "fd:" + std::to_string(ConvertNumber(lines[2]).value);
  if (comm.value == kCommTelnet) read.comLine += ",telnet";
  read.caller.LocalMode = false;
  read.caller.ComPort = 0;
}

}  // namespace

DropRead ParseDoor32(std::string_view bytes, const CallerRecord& before) {
  DropRead read{before, {}, {}};
  DropLines lines = SplitDropLines(bytes);
  TrimDropLines(lines, kDoor32Lines);
  CallerRecord& caller = read.caller;
  SetNodeNumber(caller, ConvertNumber(lines[11]).value);

  read.Debug("Reading Door32.Sys");
  CommLine(lines, read);
  caller.BaudText = lines[3] + " BAUD,N,8,1";
  DebugField(read, "Software", lines[4]);
  caller.BbsName = kBbsStandIn;
  // The alias stands in for a real name the BBS does not know.
  caller.UserName = lines[6].empty() ? lines[7] : lines[6];
  caller.FirstName = FirstWord(caller.UserName);
  caller.Location = std::string_view("Unknown");
  TakeSecurityLevel(caller, lines[8]);
  caller.TimeLeft = MinutesNumber(lines[9]);
  // 0 is plain text; ANSI, AVATAR, RIP and the rest all understand ANSI.
  caller.Ansi = ConvertNumber(lines[10]).value >= 1 ? 1 : 0;
  caller.SysopName = kSysopStandIn;
  DebugField(read, "Node", lines[11]);
  read.Debug("Successfully read Door32.Sys");
  return read;
}

}  // namespace kit
