// SPDX-License-Identifier: Apache-2.0
// The configuration as `name: value` lines, for a sysop at the shell:
// scrawlcfg --show prints them, scrawlcfg --set NAME=VALUE changes them
// with the ranges and warnings of the full-screen editor.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "config/record/wall_config.h"

namespace editor {

// SysopName, BbsName, SysopLevel, DropPath and MaxEntries, one a line, the
// texts in UTF-8.
std::string SettingsText(const config::WallConfigRecord& config);
// NAME=VALUE (the name in any case, the text in UTF-8) applied to `config`.
// Empty when taken; otherwise the reason, which names the range or the
// length the value must keep to, and `config` is unchanged.
std::string SetSetting(config::WallConfigRecord& config, std::string_view assignment);
// The values the sysop may have meant but that cost callers their entries
// (Max Wall Entries 0) or let any caller erase (a level of 0 or below).
std::vector<std::string> ConfigWarnings(const config::WallConfigRecord& config);

}  // namespace editor
