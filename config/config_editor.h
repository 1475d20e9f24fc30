// The configuration editor's run: "scrawl.cfg" loaded when present, menu
// cycles until the sysop quits, and the record written back.
#pragma once

// Everything up to and including the save; the caller reports and exits.
void RunConfigEditor();
// After the save: a line for each value the sysop may have meant but that
// costs callers their entries (Max Wall Entries 0) or lets any caller erase
// (a Sysop Security Level of 0 or below).
void ShowConfigWarnings();
