// SPDX-License-Identifier: Apache-2.0
// The drop-file readers: each takes the file's bytes and the caller record
// as it stands, and gives the record as the file leaves it (a field the
// file has no line for keeps its value) with the debug lines of the read.
// They touch no file, no line and no global: ReadDropFile does.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "kit/base/caller.h"

namespace kit {

struct DropRead {
  CallerRecord caller;
  std::vector<std::string> debug;  // in the order they are written
  // DOOR32.SYS: COM1's line its handle names ("fd:6,telnet"); empty: none.
  std::string comLine;

  void Debug(std::string_view line) { debug.emplace_back(line); }
};

// What a reader puts where its file names no BBS or no sysop (DOOR.SYS has
// neither, DOOR32.SYS no sysop and only the software's name): ReadDropFile
// gives the configured names in their place.
inline constexpr std::string_view kBbsStandIn = "BBS";
inline constexpr std::string_view kSysopStandIn = "Sysop";

enum class DoorSysLayout { kGapPcBoard, kRemoteAccess200, kRemoteAccess111 };

// Told apart by the first line alone: "COM1:" (GAP/PCBoard), "COM1"
// (RemoteAccess 2.00), anything else, a caller's name (RemoteAccess 1.11).
DoorSysLayout DoorSysLayoutOf(std::string_view line1);

// DOOR.SYS in its three layouts.
DropRead ParseDoorSys(std::string_view bytes, const CallerRecord& caller);
// DORINFO1.DEF, the 12-line drop file; its lines are trimmed before use.
DropRead ParseDorinfo(std::string_view bytes, const CallerRecord& caller);
// DOOR32.SYS; its node names the record's NodeNumber, its inherited handle
// the line of COM1.
DropRead ParseDoor32(std::string_view bytes, const CallerRecord& caller);

}  // namespace kit
