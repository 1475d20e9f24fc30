// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_tool_exit.h"

#include <cstdio>
#include <string>

#include "platform/end/halt.h"
#include "tools/options/tool_options.h"

namespace walltool {

void ToolSays(std::string_view message) {
  std::fprintf(stderr, "%s: %.*s\n", kProgram, static_cast<int>(message.size()), message.data());
}

void ToolFailed(int code, std::string_view message) {
  ToolSays(message);
  platform::Halt(code);
}

void UsageFailed(std::string_view message) { tooloptions::UsageFailed(kProgram, message); }

}  // namespace walltool
