// SPDX-License-Identifier: Apache-2.0
// A text screen the sysop prepared, as ShowFile shows it: any bytes, its
// control codes (^A ^D ^E ^F ^K ^L ^W, ESC [2J) anywhere, broken off at a
// line's end, lines of any length. Four bytes come first:
//   0  bit 0 ANSI caller (the file is then the .ANS), bit 1 local caller,
//      bit 2 status line on, bit 3 local echo off, bits 4-5 the answer
//      to pauses, bit 6 the directory given (spelled in capitals, ending
//      in '\' when bit 7 is set), else bit 7 the name given with its
//      extension
//   1  text colour, 2 pause mode, 3 prompt colour (any value)
// After each answer comes an ENTER, so that every ^A and every pause ends.
// The display ends by itself, or when ^W's waits have used up the caller's
// time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "kit/base/caller.h"
#include "kit/base/exit_codes.h"
#include "kit/bbs/drop_conversions.h"
#include "kit/bbs/show_file.h"
#include "kit/term/console.h"
#include "kit/term/status.h"
#include "kit/term/text_routines.h"
#include "platform/keyboard/keyboard.h"
#include "platform/screen/text_screen.h"
#include "platform/text/shown_text.h"

namespace {

constexpr size_t kHeader = 4;
// ENTER means yes; anything other than Y and N is asked again.
constexpr char kAnswers[] = {'\r', 'y', 'N', 'x'};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const uint8_t flags = data[0];
  const std::string_view file = Bytes(data + kHeader, size - kHeader);

  FuzzWorld world;
  world.RemoteCaller((flags & 1) != 0);
  kit::CallerInfo.LocalMode = (flags & 2) != 0;
  kit::CallerInfo.UserName = std::string_view("JOHN SMITH");
  kit::CallerInfo.FirstName = std::string_view("JOHN");
  // Longer than anything one code may put in place of itself.
  kit::CallerInfo.Location = std::string(255, 'x');
  kit::CallerInfo.BaudText = std::string_view("38400 BAUD,N,8,1");
  kit::Console.statusOn = (flags & 4) != 0;
  if (kit::Console.statusOn) kit::SetStatusInfo();
  kit::Console.snoop = (flags & 8) == 0;
  WriteScratchFile((flags & 1) != 0 ? "SHOW.ANS" : "SHOW.ASC", file);

  // An answer and an ENTER per byte are more than any file can ask for.
  const char answer = kAnswers[(flags >> 4) & 3];
  for (size_t i = 0; i <= file.size(); ++i) {
    world.keys.Push(platform::KeyCodeOf(static_cast<uint8_t>(answer)));
    world.keys.Push(platform::key::kEnter);
  }
  std::string directory;
  std::string name = "show";
  if ((flags & 0x40) != 0) {
    directory = platform::UpperCased(ScratchDir());
    if ((flags & 0x80) != 0) directory += '\\';
  } else if ((flags & 0x80) != 0) {
    name += (flags & 1) != 0 ? ".ans" : ".asc";
  }
  const int end = RunToEnd([&] { kit::ShowFile(data[1], data[2], data[3], name, directory); });
  FUZZ_CHECK(end == kReturned || end == kit::exitcode::kTimeUp);
  const platform::TextScreen& screen = platform::Screen();
  FUZZ_CHECK(screen.cursorCol >= 1 && screen.cursorCol <= platform::kScreenCols);
  FUZZ_CHECK(screen.cursorRow >= 1 && screen.cursorRow <= platform::kScreenRows);
  return 0;
}
