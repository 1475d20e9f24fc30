// Drop files as any BBS may write them: DORINFO1.DEF, DOOR.SYS in any of
// its three layouts, or DOOR32.SYS. The first byte chooses the family (bit
// 0 DOOR.SYS, bit 4 DOOR32.SYS), the debug log (bit 1) and whether the
// directory is given (bit 2, ending in '\' when bit 3 is set, as DOS paths
// do); the rest is the file. Whatever the file holds, a drop file that is
// there is read without ending the program, the caller it describes can be
// shown on every status page, and its numbers are within their fields'
// ranges.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "kit/base/caller.h"
#include "kit/bbs/dropfile.h"
#include "kit/bbs/startup.h"
#include "kit/term/status.h"
#include "kit/term/watch.h"

namespace {

constexpr uint8_t kStatusPages = 9;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzWorld world;
  UseDoor32 = (data[0] & 16) != 0;
  UseDoorSys = !UseDoor32 && (data[0] & 1) != 0;
  DebugLogOn = (data[0] & 2) != 0;
  RemoveScratchFile("DEBUG01.QVD");
  RemoveScratchFile("DOOR.SYS");
  RemoveScratchFile("DOOR32.SYS");
  RemoveScratchFile("DORINFO1.DEF");
  WriteScratchFile(UseDoor32 ? "DOOR32.SYS" : UseDoorSys ? "DOOR.SYS" : "DORINFO1.DEF", Bytes(data + 1, size - 1));

  std::string directory;
  if ((data[0] & 4) != 0) directory = ScratchDir() + ((data[0] & 8) != 0 ? "\\" : "");
  int end = RunToEnd([&] {
    ReadDropFile("1", directory);
    for (uint8_t page = 1; page <= kStatusPages; ++page) SetStatusPage(page);
  });
  // A DOOR32.SYS's node names the log: it goes, so that runs do not pile up.
  RemoveScratchFile("DEBUG" + CallerInfo.NodeNumber.Str() + ".QVD");
  FUZZ_CHECK(end == kReturned);
  FUZZ_CHECK(CallerInfo.NodeNumber.length >= 2 && CallerInfo.NodeNumber.length <= 3);
  FUZZ_CHECK(CallerInfo.UserName.length <= CallerInfo.UserName.kCapacity);
  FUZZ_CHECK(CallerInfo.FirstName.length <= CallerInfo.FirstName.kCapacity);
  FUZZ_CHECK(CallerInfo.BaudText.length <= CallerInfo.BaudText.kCapacity);
  FUZZ_CHECK(CallerInfo.SysopName.length <= CallerInfo.SysopName.kCapacity);
  // Numbers never wrap: the minutes stay within 0-32767, and a level that
  // was no number reads as 0.
  FUZZ_CHECK(CallerInfo.TimeLeft >= 0);
  FUZZ_CHECK(CallerInfo.SecurityKnown || CallerInfo.SecurityLevel == 0);
  return 0;
}
