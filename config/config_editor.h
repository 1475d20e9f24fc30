// SPDX-License-Identifier: Apache-2.0
// The configuration editor's run: "scrawl.cfg" loaded when present, menu
// cycles until the sysop quits, and the record written back.
#pragma once

namespace editor {

// As a shell reports a program ended by Ctrl-C: the editor's end unsaved.
constexpr int kInterruptedCode = 130;

// The program's own ends, before the run: Ctrl-C ends the editor with
// kInterruptedCode, and every end before the save says "Nothing was saved."
void StartEditorEnds();
// Everything up to and including the save; the caller reports and exits.
// Without a scrawl.cfg it begins from the installed sample, or from zeros
// with the warnings, and says which on the first screen line.
void RunConfigEditor();
// After the save: a line for each value the sysop may have meant but that
// costs callers their entries (Max Wall Entries 0) or lets any caller erase
// (a Sysop Security Level of 0 or below).
void ShowConfigWarnings();

}  // namespace editor
