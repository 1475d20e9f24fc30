// SPDX-License-Identifier: Apache-2.0
// DOOR.SYS in its three layouts.
#include <cstdint>
#include <string>

#include "kit/bbs/drop_conversions.h"
#include "kit/bbs/drop_lines.h"
#include "kit/bbs/drop_readers.h"
#include "kit/term/text_routines.h"

namespace kit {

namespace {

constexpr std::string_view kBaudSuffix = " BAUD,N,8,1";

std::string Baud(std::string_view speed) {
  std::string text(speed);
  text += kBaudSuffix;
  return text;
}

void SetName(CallerRecord& caller, std::string_view name) {
  caller.UserName = name;
  caller.FirstName = FirstWord(caller.UserName);
}

// 0 is local; otherwise the port counted from 1.
void NumberedPort(DropRead& read, int number) {
  read.caller.LocalMode = number == 0;
  read.caller.ComPort = static_cast<uint8_t>(number - 1);
  if (read.caller.LocalMode) read.Debug("Local Mode");
}

void DebugPort(DropRead& read, std::string_view line) {
  std::string text = "Port : |";
  text += line;
  text += '|';
  read.Debug(text);
}

void DebugConversion(DropRead& read, const DropNumber& number) {
  read.Debug("Err  : " + std::to_string(number.errorPos));
}

void BbsDefaults(CallerRecord& caller) {
  caller.BbsName = kBbsStandIn;
  caller.SysopName = kSysopStandIn;
}

void FillGapPcBoard(const DropLines& lines, DropRead& read) {
  CallerRecord& caller = read.caller;
  FindPortName(caller, lines[1], ":");
  caller.BaudText = Baud(lines[5]);
  SetName(caller, ProperName(lines[10]));
  caller.Location = lines[11];
  TakeSecurityLevel(caller, lines[15]);
  caller.TimeLeft = MinutesNumber(lines[19]);
  caller.Ansi = lines[20].starts_with("GR") ? 1 : 0;
  BbsDefaults(caller);
}

void FillRemoteAccess200(const DropLines& lines, DropRead& read) {
  CallerRecord& caller = read.caller;
  DebugPort(read, lines[1]);
  char digit = lines[1][3];  // the line is exactly "COM" and one character
  NumberedPort(read, digit >= '0' && digit <= '9' ? digit - '0' : 0);
  caller.BaudText = Baud(lines[2]);
  SetName(caller, lines[10]);
  caller.Location = lines[11];
  TakeSecurityLevel(caller, lines[15]);
  DropNumber time = ConvertNumber(lines[19]);
  caller.TimeLeft = MinutesNumber(time);
  DebugConversion(read, time);
  caller.Ansi = lines[20].starts_with("GR") ? 1 : 0;
  BbsDefaults(caller);
}

void FillRemoteAccess111(const DropLines& lines, DropRead& read) {
  CallerRecord& caller = read.caller;
  SetName(caller, ProperName(lines[1]));
  DebugPort(read, lines[2]);
  DropNumber port = ConvertNumber(lines[2]);
  DebugConversion(read, port);
  NumberedPort(read, port.value & 0xFF);
  caller.BaudText = Baud(lines[3]);
  caller.TimeLeft = MinutesNumber(lines[4]);
  caller.Ansi = lines[5].starts_with("G") ? 1 : 0;
  caller.Location = std::string_view("Unknown");
  // This layout has no level line: level 0, as given.
  caller.SecurityLevel = 0;
  caller.SecurityKnown = true;
  BbsDefaults(caller);
}

}  // namespace

DoorSysLayout DoorSysLayoutOf(std::string_view line1) {
  if (line1.size() >= 5 && line1[4] == ':') return DoorSysLayout::kGapPcBoard;
  if (line1.size() == 4 && line1.starts_with("COM")) return DoorSysLayout::kRemoteAccess200;
  return DoorSysLayout::kRemoteAccess111;
}

DropRead ParseDoorSys(std::string_view bytes, const CallerRecord& caller) {
  DropRead read{caller, {}, {}};
  const DropLines lines = SplitDropLines(bytes);
  switch (DoorSysLayoutOf(lines[1])) {
    case DoorSysLayout::kGapPcBoard:
      read.Debug("Door.Sys is a GAP/PCBoard Style");
      FillGapPcBoard(lines, read);
      break;
    case DoorSysLayout::kRemoteAccess200:
      read.Debug("Door.Sys is RemoteAccess 2.00 Style");
      FillRemoteAccess200(lines, read);
      break;
    case DoorSysLayout::kRemoteAccess111:
      read.Debug("Door.Sys is RemoteAccess 1.11 Style");
      FillRemoteAccess111(lines, read);
      break;
  }
  read.Debug("Succesfully read Door.Sys");
  return read;
}

}  // namespace kit
