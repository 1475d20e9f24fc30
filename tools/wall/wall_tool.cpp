// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_tool.h"

#include "ftn/ftn_state.h"
#include "tools/options/tool_options.h"
#include "tools/wall/ftn_export.h"
#include "tools/wall/ftn_import.h"
#include "tools/wall/wall_check.h"
#include "tools/wall/wall_erase.h"
#include "tools/wall/wall_export.h"
#include "tools/wall/wall_listing.h"
#include "tools/wall/wall_page.h"
#include "tools/wall/wall_target.h"
#include "tools/wall/wall_tidy.h"
#include "tools/wall/wall_tool_args.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/trim_wall.h"
#include "wall/wall_paths.h"

namespace walltool {

const char kHelpText[] =
    "Usage: scrawl-wall [--wall PATH] [--ftn FILE] COMMAND [ARGUMENTS]\n"
    "The Scrawlbox wall from the shell, under the door's wall lock.\n"
    "\n"
    "Commands:\n"
    "  list [--all]        one line per live entry: number, date, author and\n"
    "                      first line; --all lists the erased entries too\n"
    "  show N              entry N whole, as the reading screen shows it\n"
    "  erase N [N...] [--mark-only]\n"
    "                      erase entries as the door does, then tidy the wall\n"
    "                      at once; --mark-only leaves them for the next trim\n"
    "  export [--format text|json|ans|html] [--last K]\n"
    "                      the newest K live entries (all by default), the\n"
    "                      newest last: plain text, JSON in UTF-8, an ANSI\n"
    "                      screen in code page 437 for a BBS's logon sequence,\n"
    "                      or a web page in the reading screen's colours\n"
    "  export --format ans --compact [--rows N]\n"
    "                      one line an entry, \"author: first line\", the\n"
    "                      newest that fit in N lines (24 by default)\n"
    "  check [--repair]    count the records, live, erased, damaged, and a\n"
    "                      partial last record; --repair drops that record,\n"
    "                      and erases the damaged entries and tidies the wall\n"    "  tidy [--keep N]     the door's trim: drop the erased entries and, with\n"
    "                      --keep, all but the newest N live ones; says what\n"
    "                      was dropped\n"
    "  ftn export          the live entries written here and not yet sent, and\n"
    "                      a notice for each sent one erased since, as one\n"
    "                      echomail packet in the FTN settings' outbound\n"
    "  ftn import [--from-start]\n"
    "                      the area's messages from the inbound's packets and\n"
    "                      *.MSG files, appended as entries; a damaged or\n"
    "                      foreign packet is moved to the inbound's bad/;\n"
    "                      without a state the area is taken as seen, unless\n"
    "                      --from-start, which takes it all\n"
    "\n"
    "Options:\n"
    "  --wall PATH         the wall file, or a directory holding scrawl.dat\n"
    "                      (default: scrawl.dat here); links are followed\n"
    "  --ftn FILE          the FTN settings (default: scrawl-ftn.conf beside\n"
    "                      the wall)\n"
    "  --cp437             list, show and export --format text in code page\n"
    "                      437 as stored, not UTF-8\n"
    "  -h, --help          this text\n"
    "  --version           the version of Scrawlbox\n"
    "\n"
    "Entry numbers are positions in the wall, erased entries counted, as the\n"
    "door's reading screen numbers them; they change when a door trims the wall.\n"
    "\n"
    "Exit codes:\n"
    "  0    done; check: the wall is sound\n"
    "  1    check: a damaged record or a partial last record remains;\n"
    "       ftn import: a packet was moved to bad/\n"
    "  2    no wall, no FTN settings or no such directory (DOS: file not\n"
    "       found)\n"
    "  5    the wall is not a regular file, or access to a file is denied\n"
    "       (DOS: file access denied)\n"
    "  64   an argument it will not take: unknown command or option, bad\n"
    "       number, no entry of that number; an FTN setting it will not take\n"
    "  75   the wall is busy: its lock was not had in 10 seconds; try again\n"
    "  3, 100, 101, ...\n"
    "       another failed file operation: the DOS run-time error code\n";

namespace {

Charset CharsetOf(const ToolArgs& args) { return args.cp437 ? Charset::kCp437 : Charset::kUtf8; }

int RunList(const ToolArgs& args, const std::string& path, std::string& out) {
  ToolLock lock(path);
  WallRecords wall(lock.File());
  lock.KeepOnlyTheFile();
  ListEntries(wall, Chosen{0, args.all}, CharsetOf(args), out);
  return kExitOk;
}

int RunShow(const ToolArgs& args, const std::string& path, std::string& out) {
  ToolLock lock(path);
  WallRecords wall(lock.File());
  lock.KeepOnlyTheFile();
  ShowEntry(wall, args.numbers[0], CharsetOf(args), out);
  return kExitOk;
}

int RunErase(const ToolArgs& args, const std::string& path, std::string& out) {
  return EraseEntries(path, args.numbers, args.markOnly, out);
}

int RunExport(const ToolArgs& args, const std::string& path, std::string& out) {
  ToolLock lock(path);
  WallRecords wall(lock.File());
  lock.KeepOnlyTheFile();
  const Chosen chosen = NewestLive(wall, args.last);
  if (args.format == ExportFormat::kJson)
    ExportJson(wall, chosen, ftn::LoadState(BesideWall(path, ftn::kStateName)), out);
  else if (args.format == ExportFormat::kAns && args.compact)
    ExportCompactAnsi(wall, chosen, args.rows == 0 ? kScreenLines : static_cast<int>(args.rows), out);
  else if (args.format == ExportFormat::kAns)
    ExportAnsi(wall, chosen, out);
  else if (args.format == ExportFormat::kHtml)
    ExportHtml(wall, chosen, out);
  else
    ExportText(wall, chosen, CharsetOf(args), out);
  return kExitOk;
}

int RunCheck(const ToolArgs& args, const std::string& path, std::string& out) { return CheckWall(path, args.repair, out); }

int RunTidy(const ToolArgs& args, const std::string& path, std::string& out) {
  return TidyWall(path, args.keep == 0 ? kKeepAll : args.keep, out);
}

int RunFtn(const ToolArgs& args, const std::string& path, std::string& out) {
  if (args.ftnAction == FtnAction::kExport)
    return FtnExport(path, LoadFtnSettings(path, args.ftnFile, FtnDirection::kExport), out);
  return FtnImport(path, LoadFtnSettings(path, args.ftnFile, FtnDirection::kImport), args.fromStart, out);
}

// Each command on the wall it names; `mayBeNew` for those that run before
// anyone has written on the wall (a BBS's cron runs the exchange so).
struct CommandRun {
  Command command;
  bool mayBeNew;
  int (*run)(const ToolArgs& args, const std::string& path, std::string& out);
};
constexpr CommandRun kRuns[] = {
    {Command::kList, false, RunList},     {Command::kShow, false, RunShow},   {Command::kErase, false, RunErase},
    {Command::kExport, false, RunExport}, {Command::kCheck, false, RunCheck}, {Command::kFtn, true, RunFtn},
    {Command::kTidy, false, RunTidy},
};

}  // namespace

int RunWallTool(int argc, const char* const* argv, std::string& out) {
  ToolArgs args = ParseToolArgs(argc, argv);
  if (args.command == Command::kHelp) {
    out += kHelpText;
    return kExitOk;
  }
  if (args.command == Command::kVersion) {
    out += tooloptions::VersionText(kProgram);
    return kExitOk;
  }
  for (const CommandRun& c : kRuns)
    if (c.command == args.command) return c.run(args, FindWall(args.wall, c.mayBeNew), out);
  return kExitOk;
}

}  // namespace walltool
