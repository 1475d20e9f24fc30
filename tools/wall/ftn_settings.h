// SPDX-License-Identifier: Apache-2.0
// Where a wall's FTN exchange finds its settings and keeps its state:
// scrawl-ftn.conf and scrawl-ftn.state beside the wall, or the settings
// file the sysop names. A missing file or directory ends the program with
// the tool's "not found" code, a setting it will not take with the usage
// code, each naming what is wrong.
#pragma once
#include <string>

#include "ftn/ftn_config.h"

namespace walltool {

struct FtnSettings {
  ftn::Config config;      // outbound and inbound made absolute
  std::string statePath;
};

enum class FtnDirection { kExport, kImport };

// `given` is --ftn's file, empty for the one beside the wall. The
// direction says which directory must be set and exist.
FtnSettings LoadFtnSettings(const std::string& wallPath, const std::string& given, FtnDirection direction);

}  // namespace walltool
