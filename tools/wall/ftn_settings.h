// SPDX-License-Identifier: Apache-2.0
// Where a wall's FTN exchange finds its settings and keeps its state:
// scrawl-ftn.conf and scrawl-ftn.state beside the wall, or the settings
// file the sysop names. A missing file or directory ends the program with
// the tool's "not found" code, a setting it will not take with the usage
// code, each naming what is wrong.
#pragma once
#include <string>

#include "ftn/ftn_config.h"
#include "ftn/ftn_state.h"

namespace walltool {

struct FtnSettings {
  ftn::Config config;      // outbound and inbound made absolute
  std::string statePath;
};

enum class FtnDirection { kExport, kImport };

// `given` is --ftn's file, empty for the one beside the wall. The
// direction says which directory must be set and exist. Settings that are
// not a regular file of root, this program's user or the home's owner end
// the program with the tool's "access denied" code, naming the owner.
FtnSettings LoadFtnSettings(const std::string& wallPath, const std::string& given, FtnDirection direction);

// The exchange's state; `found` says whether there was one. A state file
// the settings' rule refuses ends the program likewise.
ftn::State LoadFtnState(const FtnSettings& settings, bool* found = nullptr);

}  // namespace walltool
