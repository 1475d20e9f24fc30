// SPDX-License-Identifier: Apache-2.0
// The drop files the door reads, one row each: the door's switch that asks
// for it, its file name and its reader. ReadDropFile, the door's command
// line and --help, and the tests (against scrawl-node's list) read this
// table, so a new kind of drop file is a row here and its reader.
#pragma once
#include <span>
#include <string_view>

#include "kit/base/caller.h"

namespace kit {

// What a reader gives (drop_readers.h, inside the room): only ReadDropFile
// calls a row's reader, so the table needs no more than its name.
struct DropRead;

struct DropFileType {
  // After "/" or "-", in any case: "DSYS" for /DSYS. Empty for the one
  // read when the first argument asks for none.
  std::string_view switchWord;
  std::string_view fileName;  // as the debug log names it; found in any case
  DropRead (*read)(std::string_view bytes, const CallerRecord& caller);
  // The debug line before the search: its words before the path, and
  // whether it is written when no directory is named too.
  std::string_view searchNote;
  bool noteAlways;
  // The file names the node: it is read before the first debug line, so
  // that every line of the run goes to that node's log.
  bool namesNode;
};

std::span<const DropFileType> DropFileTypes();
// The one read without a switch: DORINFO1.DEF.
const DropFileType& DefaultDropFileType();
// The type a door's first argument asks for ("/DSYS", "-d32"); the
// default for anything else, as for no argument.
const DropFileType& DropFileTypeAskedFor(std::string_view argument);

}  // namespace kit
