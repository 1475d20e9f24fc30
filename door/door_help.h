// SPDX-License-Identifier: Apache-2.0
// scrawldoor --help and --version, and a long option it does not know:
// answered before anything else, so that none is ever taken for the
// drop-file argument.
#pragma once

namespace door {

// The name the door's own lines on standard error begin with.
constexpr char kProgram[] = "scrawldoor";

// True when the first argument asks for one of them, which is then printed.
bool AnswersHelpOrVersion(int argc, char** argv);
// True when an argument is a long option the door does not know (the
// drop-file switches are DOS-style, /DSYS and -DSYS): one line says which,
// on standard error, before anything else is done; the program then ends
// with tooloptions::kExitUsage.
bool RefusesUnknownOption(int argc, char** argv);

}  // namespace door
