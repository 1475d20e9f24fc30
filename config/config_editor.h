// The configuration editor's run: "scrawl.cfg" loaded when present, menu
// cycles until the sysop quits, and the record written back.
#pragma once

// Everything up to and including the save; the caller reports and exits.
void RunConfigEditor();
