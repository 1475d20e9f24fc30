// DOOR.SYS in its three layouts.
#include <cstdint>
#include <string>

#include "kit/base/caller.h"
#include "kit/bbs/drop_conversions.h"
#include "kit/bbs/drop_lines.h"
#include "kit/bbs/drop_readers.h"
#include "kit/bbs/startup.h"
#include "kit/term/text_routines.h"

namespace {

constexpr std::string_view kBaudSuffix = " BAUD,N,8,1";

std::string Baud(std::string_view speed) {
  std::string text(speed);
  text += kBaudSuffix;
  return text;
}

void SetName(std::string_view name) {
  CallerInfo.UserName = name;
  CallerInfo.FirstName = FirstWord(CallerInfo.UserName);
}

// 0 is local; otherwise the port counted from 1.
void NumberedPort(int number) {
  CallerInfo.LocalMode = number == 0;
  CallerInfo.ComPort = static_cast<uint8_t>(number - 1);
  if (CallerInfo.LocalMode) DebugLine("Local Mode");
}

void DebugPort(std::string_view line) {
  std::string text = "Port : |";
  text += line;
  text += '|';
  DebugLine(text);
}

void DebugConversion(const DropNumber& number) { DebugLine("Err  : " + std::to_string(number.errorPos)); }

void BbsDefaults() {
  CallerInfo.BbsName = std::string_view("BBS");
  CallerInfo.SysopName = std::string_view("Sysop");
}

void FillGapPcBoard(const DropLines& lines) {
  FindPortName(lines[1], ":");
  CallerInfo.BaudText = Baud(lines[5]);
  SetName(ProperName(lines[10]));
  CallerInfo.Location = lines[11];
  TakeSecurityLevel(lines[15]);
  CallerInfo.TimeLeft = MinutesNumber(lines[19]);
  CallerInfo.Ansi = lines[20].starts_with("GR") ? 1 : 0;
  BbsDefaults();
}

void FillRemoteAccess200(const DropLines& lines) {
  DebugPort(lines[1]);
  char digit = lines[1][3];  // the line is exactly "COM" and one character
  NumberedPort(digit >= '0' && digit <= '9' ? digit - '0' : 0);
  CallerInfo.BaudText = Baud(lines[2]);
  SetName(lines[10]);
  CallerInfo.Location = lines[11];
  TakeSecurityLevel(lines[15]);
  DropNumber time = ConvertNumber(lines[19]);
  CallerInfo.TimeLeft = MinutesNumber(time);
  DebugConversion(time);
  CallerInfo.Ansi = lines[20].starts_with("GR") ? 1 : 0;
  BbsDefaults();
}

void FillRemoteAccess111(const DropLines& lines) {
  SetName(ProperName(lines[1]));
  DebugPort(lines[2]);
  DropNumber port = ConvertNumber(lines[2]);
  DebugConversion(port);
  NumberedPort(port.value & 0xFF);
  CallerInfo.BaudText = Baud(lines[3]);
  CallerInfo.TimeLeft = MinutesNumber(lines[4]);
  CallerInfo.Ansi = lines[5].starts_with("G") ? 1 : 0;
  CallerInfo.Location = std::string_view("Unknown");
  // This layout has no level line: level 0, as given.
  CallerInfo.SecurityLevel = 0;
  CallerInfo.SecurityKnown = true;
  BbsDefaults();
}

}  // namespace

DoorSysLayout DoorSysLayoutOf(std::string_view line1) {
  if (line1.size() >= 5 && line1[4] == ':') return DoorSysLayout::kGapPcBoard;
  if (line1.size() == 4 && line1.starts_with("COM")) return DoorSysLayout::kRemoteAccess200;
  return DoorSysLayout::kRemoteAccess111;
}

void ReadDoorSys(std::string_view directory) {
  std::string path = DropFilePath(directory, "door.sys");
  if (!directory.empty()) DebugLine("Looking for " + path);
  RequireDropFile(path);

  platform::TextFile file;
  OpenDropFile(file, path);
  DropLines lines;
  ReadDropLines(file, lines, 1, 1);
  switch (DoorSysLayoutOf(lines[1])) {
    case DoorSysLayout::kGapPcBoard:
      DebugLine("Door.Sys is a GAP/PCBoard Style");
      ReadDropLines(file, lines, 2, 21);
      FillGapPcBoard(lines);
      break;
    case DoorSysLayout::kRemoteAccess200:
      DebugLine("Door.Sys is RemoteAccess 2.00 Style");
      ReadDropLines(file, lines, 2, 31);
      FillRemoteAccess200(lines);
      break;
    case DoorSysLayout::kRemoteAccess111:
      DebugLine("Door.Sys is RemoteAccess 1.11 Style");
      ReadDropLines(file, lines, 2, 6);
      FillRemoteAccess111(lines);
      break;
  }
  file.Close();
  DebugLine("Succesfully read Door.Sys");
}
