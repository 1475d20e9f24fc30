// SPDX-License-Identifier: Apache-2.0
#include "kit/bbs/dropfile_port.h"

#include <string>

#include "kit/base/exit_codes.h"
#include "platform/end/halt.h"
#include "platform/serial/driver.h"

namespace kit {

// Sets the line of port 0, then reads it back: if another line stands there nothing is opened
// here, otherwise a failed open ends the program.
void TakeDropFileLine(std::string_view line) {
  platform::SetDropFileLine(0, line);
  if (platform::PortLine(0) != line) return;  // the sysop's FOSSIL_COM1 wins
  std::string why;
  if (!platform::OpenPortNow(0, why))
    platform::HaltReporting(exitcode::kCarrierLost, why + "; the caller cannot be reached");
}

}  // namespace kit
