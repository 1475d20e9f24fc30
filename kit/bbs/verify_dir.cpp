// SPDX-License-Identifier: Apache-2.0
// The check that a directory can be entered, made before anything is read
// from it.
#include <string>

#include "kit/base/exit_codes.h"
#include "kit/bbs/debug_log.h"
#include "kit/bbs/verify_dir.h"
#include "kit/term/console.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/end/halt.h"

namespace kit {

namespace {

[[noreturn]] void CannotEnter(std::string_view directory) {
  ShowLine(platform::kWhite, "A Directory Change error has occured trying to locate");
  ShowLine(platform::kLightGreen, directory);
  // Long enough to read the message on the local screen when the sysop is
  // looking for the fault.
  if (DebugLogOn()) platform::SystemClock().Delay(2000);
  platform::Halt(exitcode::kBadDirectory);
}

}  // namespace

std::string VerifyDir(std::string_view directory) {
  // A configured path may end in either separator, DOS style or not.
  if (!directory.empty() && platform::IsDirSeparator(directory.back())) directory.remove_suffix(1);

  std::string noted;
  if (!platform::GetCurrentDir(noted)) platform::Halt(exitcode::kBadDirectory);
  if (!directory.empty()) {
    if (!platform::ChangeDir(directory)) CannotEnter(directory);
    // Staying in the drop-file directory would put the wall file there.
    if (!platform::ChangeDir(noted)) CannotEnter(noted);
  }

  std::string checked(directory);
  checked += platform::kDirSeparator;
  return checked;
}

}  // namespace kit
