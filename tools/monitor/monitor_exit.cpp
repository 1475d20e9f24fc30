// SPDX-License-Identifier: Apache-2.0
#include "tools/monitor/monitor_exit.h"

#include <cstdio>

namespace monitor {

int Report(int code, std::string_view message) {
  std::fprintf(stderr, "%s: %.*s\n", kProgram, static_cast<int>(message.size()), message.data());
  return code;
}

}  // namespace monitor
