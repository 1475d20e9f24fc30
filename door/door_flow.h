// SPDX-License-Identifier: Apache-2.0
// The door program from start to end: configuration, caller, title screen,
// the menu loop, the wall's upkeep and the goodbye.
#pragma once

#include "kit/bbs/drop_file_types.h"

namespace door {

[[noreturn]] void RunDoor(int argc, char** argv);

// The drop file the first argument asks for ("/DSYS", "-d32"); the one
// read without a switch for any other argument or none.
const kit::DropFileType& DropFileAskedFor(int argc, char** argv);

}  // namespace door
