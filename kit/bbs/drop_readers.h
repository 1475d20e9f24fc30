// The drop-file families behind ReadDropFile. Each ends the program with 4
// when its file is missing.
#pragma once
#include <string>
#include <string_view>

enum class DoorSysLayout { kGapPcBoard, kRemoteAccess200, kRemoteAccess111 };

// Told apart by the first line alone: "COM1:" (GAP/PCBoard), "COM1"
// (RemoteAccess 2.00), anything else, a caller's name (RemoteAccess 1.11).
DoorSysLayout DoorSysLayoutOf(std::string_view line1);

void ReadDoorSys(std::string_view directory);
void ReadDorinfo(std::string_view directory);
// DOOR32.SYS; its inherited handle becomes COM1's line unless FOSSIL_COM1
// names one, and its node names the debug log.
void ReadDoor32(std::string_view directory);

// The drop file's path: the bare name, or the checked directory and the name.
std::string DropFilePath(std::string_view directory, std::string_view name);
// Ends with 4 after the debug line when nothing of that name is there,
// saying which file it looked for where.
void RequireDropFile(const std::string& path);
// "no DORINFO1.DEF in /srv/bbs/node1": the name as the sysop knows it, the
// directory whole.
std::string MissingDropFileLine(std::string_view path);
// The first of "COM0" to "COM4", each followed by `suffix`, found anywhere
// in the line: COM0 is local, the others name the port. None found leaves
// LocalMode and ComPort as they were.
void FindPortName(std::string_view line, std::string_view suffix);
// SecurityLevel and SecurityKnown from a drop file's level line.
void TakeSecurityLevel(std::string_view line);
