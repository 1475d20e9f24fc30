// SPDX-License-Identifier: Apache-2.0
// The wall tool's command line: one command, its entry numbers and its
// options, in any order. Anything it will not take ends the program with
// the usage exit code and a line saying why.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/wall/export_formats.h"
#include "tools/wall/wall_output.h"

namespace walltool {

enum class Command { kList, kShow, kErase, kExport, kCheck, kFtn, kTidy, kHelp, kVersion };
enum class FtnAction { kNone, kExport, kImport };

struct ToolArgs {
  Command command = Command::kHelp;
  std::string wall;               // --wall: a wall file or its directory; empty for scrawl.dat here
  std::vector<uint32_t> numbers;  // show, erase: entry numbers as the reading screen counts them
  bool all = false;               // list --all: erased entries too
  bool repair = false;            // check --repair
  bool markOnly = false;          // erase --mark-only: the marks without the tidy
  uint32_t keep = 0;              // tidy --keep: the newest this many live entries; 0 for all
  bool cp437 = false;             // texts in code page 437 as stored, not UTF-8
  const ExportFormat* format = &DefaultFormat();
  uint32_t last = 0;  // export --last: the newest this many live entries; 0 for all
  bool compact = false;  // export --format ans --compact: one line an entry
  uint32_t rows = 0;     // --rows: the lines the compact screen may fill; 0 for a screen's
  bool utf8 = false;     // export --format ans --utf8: for a UTF-8 terminal
  std::string title;     // export --title: the page's and the feed's title
  bool fragment = false;  // export --format html --fragment: the entries alone
  std::string output;     // export --output: the file written whole and renamed into place
  bool follow = false;    // export --follow: written again at every change of the wall
  FtnAction ftnAction = FtnAction::kNone;  // ftn export, ftn import
  std::string ftnFile;                     // --ftn: the FTN settings; empty for those beside the wall
  bool fromStart = false;                  // ftn import --from-start: the whole area, seen or not
};

ToolArgs ParseToolArgs(int argc, const char* const* argv);

// The texts of list, show and export --format text: UTF-8 unless --cp437.
inline Charset CharsetOf(const ToolArgs& args) { return args.cp437 ? Charset::kCp437 : Charset::kUtf8; }

// A whole number from 1 to 4294967295, digits only.
bool ParseCount(const std::string& text, uint32_t& value);

}  // namespace walltool
