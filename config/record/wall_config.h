// SPDX-License-Identifier: Apache-2.0
// The configuration record "scrawl.cfg" holds, shared by the door and the
// editor: 172 bytes, no header, numbers little-endian.
#pragma once
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/pstring.h"

namespace config {

#pragma pack(push, 1)
struct WallConfigRecord {
  // The door's names where the drop file gives none.
  platform::PString<50> SysopName;
  platform::PString<50> BbsName;
  int16_t SysopLevel;               // lowest security level that may erase
  uint8_t Reserved;
  platform::PString<65> DropPath;
  uint8_t MaxEntries;
};
#pragma pack(pop)
static_assert(sizeof(WallConfigRecord) == 172, "scrawl.cfg holds one 172-byte record");
static_assert(std::endian::native == std::endian::little, "records are stored as they lie in memory");

// In the current directory of the program that opens it.
constexpr const char* kConfigFileName = "scrawl.cfg";
// Beside it while a new record is saved.
constexpr const char* kConfigTempSuffix = ".new";

// The one configuration of the running program.
extern WallConfigRecord WallConfig;

// Reads the first 172 bytes of "scrawl.cfg" in the current directory, opened
// for reading and writing; any failure is a run-time error.
void LoadConfig();
// Reads a record from another file, opened for reading only: the installed
// sample a new configuration begins from.
void LoadConfigFrom(std::string_view path);
// The installed sample, share/scrawlbox/scrawl.cfg beside the program's
// bin/ directory (as the node wrapper finds the samples); empty when there
// is none.
std::string SampleConfigPath();
// Writes the record to "scrawl.cfg", created or truncated; any failure is a
// run-time error.
void SaveConfig();

}  // namespace config
