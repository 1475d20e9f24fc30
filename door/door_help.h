// SPDX-License-Identifier: Apache-2.0
// scrawldoor --help and --version: answered before anything else, so that
// neither is ever taken for the drop-file argument.
#pragma once

// True when the first argument asks for one of them, which is then printed.
bool AnswersHelpOrVersion(int argc, char** argv);
