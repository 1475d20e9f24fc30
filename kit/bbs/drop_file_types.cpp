// SPDX-License-Identifier: Apache-2.0
#include "kit/bbs/drop_file_types.h"

#include "kit/bbs/drop_readers.h"
#include "platform/text/shown_text.h"

namespace kit {

namespace {

// Maps the door's first argument to a drop file's name, reader and logging rules. The row order
// matters: DefaultDropFileType returns row 0, so the row without a switch must stay first.
constexpr DropFileType kDropFileTypes[] = {
    // Node 1's name on every node: the BBS writes this door's file under it.
    {"", "dorinfo1.def", ParseDorinfo, "Searching For ", true, false},
    {"DSYS", "door.sys", ParseDoorSys, "Looking for ", false, false},
    {"D32", "door32.sys", ParseDoor32, "Looking for ", false, true},
};

}  // namespace

std::span<const DropFileType> DropFileTypes() { return kDropFileTypes; }

const DropFileType& DefaultDropFileType() { return kDropFileTypes[0]; }

const DropFileType& DropFileTypeAskedFor(std::string_view argument) {
  // A lone "/" or a word without its prefix, such as "DSYS", gets the default.
  if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) return DefaultDropFileType();
  const std::string_view word = argument.substr(1);
  for (const DropFileType& type : kDropFileTypes)
    if (!type.switchWord.empty() && platform::SameIgnoringCase(word, type.switchWord)) return type;
  return DefaultDropFileType();
}

}  // namespace kit
