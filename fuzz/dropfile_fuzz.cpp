// SPDX-License-Identifier: Apache-2.0
// Drop files as any BBS may write them, through the readers: DORINFO1.DEF,
// DOOR.SYS in any of its three layouts, or DOOR32.SYS. The first byte
// chooses the reader (bit 4 DOOR32.SYS, else bit 0 DOOR.SYS); the rest is
// the file. Whatever the file holds, the reader comes back, the caller it
// describes can be shown on every status page, and its numbers are within
// their fields' ranges.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "kit/base/caller.h"
#include "kit/bbs/drop_lines.h"
#include "kit/bbs/drop_readers.h"
#include "kit/term/status.h"

namespace {

constexpr uint8_t kStatusPages = 9;

using Reader = kit::DropRead (*)(std::string_view bytes, const kit::CallerRecord& caller);

Reader ReaderFor(uint8_t choice) {
  if ((choice & 16) != 0) return kit::ParseDoor32;
  if ((choice & 1) != 0) return kit::ParseDoorSys;
  return kit::ParseDorinfo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzWorld world;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const kit::DropRead read = ReaderFor(data[0])(bytes, kit::CallerInfo);
  const kit::CallerRecord& caller = read.caller;
  FUZZ_CHECK(caller.NodeNumber.length >= 2 && caller.NodeNumber.length <= 3);
  FUZZ_CHECK(caller.UserName.length <= caller.UserName.kCapacity);
  FUZZ_CHECK(caller.FirstName.length <= caller.FirstName.kCapacity);
  FUZZ_CHECK(caller.BaudText.length <= caller.BaudText.kCapacity);
  FUZZ_CHECK(caller.SysopName.length <= caller.SysopName.kCapacity);
  // Numbers never wrap: the minutes stay within 0-32767, and a level that
  // was no number reads as 0.
  FUZZ_CHECK(caller.TimeLeft >= 0);
  FUZZ_CHECK(caller.SecurityKnown || caller.SecurityLevel == 0);
  // Every debug line holds at most a line of the file and its label.
  for (const std::string& line : read.debug) FUZZ_CHECK(line.size() <= kit::kDropLineLength + 16);

  kit::CallerInfo = caller;
  int end = RunToEnd([&] {
    kit::SetStatusInfo();
    for (uint8_t page = 1; page <= kStatusPages; ++page) kit::SetStatusPage(page);
  });
  FUZZ_CHECK(end == kReturned);
  return 0;
}
