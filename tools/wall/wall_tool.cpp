// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_tool.h"

#include "ftn/ftn_state.h"
#include "tools/options/tool_options.h"
#include "tools/wall/export_file.h"
#include "tools/wall/ftn_export.h"
#include "tools/wall/ftn_import.h"
#include "tools/wall/wall_check.h"
#include "tools/wall/wall_erase.h"
#include "tools/wall/wall_follow.h"
#include "tools/wall/wall_listing.h"
#include "tools/wall/wall_target.h"
#include "tools/wall/wall_tidy.h"
#include "tools/wall/wall_tool_args.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/trim_wall.h"
#include "wall/wall_paths.h"

namespace walltool {

namespace {

constexpr char kHelpHead[] =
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
    ;

// After the export line, which names the formats of the table.
constexpr char kHelpExport[] =
    "                      the newest K live entries (all by default) in a\n"
    "                      format below; --output writes FILE beside itself and\n"
    "                      renames it into place, so no reader sees half of it;\n"
    "                      with --follow, again at every change of the wall,\n"
    "                      until SIGTERM, SIGINT or SIGHUP\n"
    "  check [--repair]    count the records, live, erased, damaged, and a\n"
    "                      partial last record; --repair drops that record,\n"
    "                      and erases the damaged entries and tidies the wall\n"
    "  tidy [--keep N]     the door's trim: drop the erased entries and, with\n"
    "                      --keep, all but the newest N live ones; says what\n"
    "                      was dropped\n"
    "  ftn export          the live entries written here and not yet sent, and\n"
    "                      a notice for each sent one erased since, as\n"
    "                      echomail packets in the FTN settings' outbound,\n"
    "                      none larger than most_packet_bytes\n"
    "  ftn import [--from-start]\n"
    "                      the area's messages from the inbound's packets and\n"
    "                      *.MSG files, appended as entries; a damaged or\n"
    "                      foreign packet is moved to the inbound's bad/;\n"
    "                      without a state the area is taken as seen, unless\n"
    "                      --from-start, which takes it all at once\n"
    "\n"
    "Export formats (--format FORMAT):\n";

constexpr char kHelpTail[] =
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
    "       (DOS: file access denied); an --output that is a link of another\n"
    "       user in a shared directory\n"
    "  64   an argument it will not take: unknown command or option, bad\n"
    "       number, no entry of that number; an FTN setting it will not take\n"
    "  75   the wall is busy: its lock was not had in 10 seconds; try again\n"
    "  3, 100, 101, ...\n"
    "       another failed file operation: the DOS run-time error code\n";

// The help's columns: a name in the first 22, its words after them.
constexpr size_t kHelpIndent = 22;
constexpr size_t kHelpWidth = 78;

// The words wrapped into the help's second column, after `head`.
std::string HelpEntry(const std::string& head, std::string_view words) {
  std::string text = "  " + head;
  size_t column = text.size();
  if (column + 2 > kHelpIndent) {
    text += '\n';
    column = 0;
  }
  bool lineStart = true;
  while (!words.empty()) {
    const size_t space = words.find(' ');
    const std::string_view word = words.substr(0, space);
    words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
    if (!lineStart && column + 1 + word.size() > kHelpWidth) {
      text += '\n';
      column = 0;
      lineStart = true;
    }
    if (lineStart) {
      text.append(kHelpIndent - column, ' ');
      column = kHelpIndent;
    } else {
      text += ' ';
      ++column;
    }
    text += word;
    column += word.size();
    lineStart = false;
  }
  return text + '\n';
}

}  // namespace

std::string HelpText() {
  std::string text = kHelpHead;
  text += "  export [--format " + FormatNames("|") + "] [--last K]\n         [--output FILE [--follow]]\n";
  text += kHelpExport;
  for (const ExportFormat& format : ExportFormats()) {
    std::string head(format.name);
    if (!format.usage.empty()) head += " " + std::string(format.usage);
    text += HelpEntry(head, format.help);
  }
  return text + kHelpTail;
}

namespace {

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
  if (args.output.empty())
    ExportWall(args, path, out);
  else
    ExportToFile(args, path);
  return kExitOk;
}

int RunCheck(const ToolArgs& args, const std::string& path, std::string& out) { return CheckWall(path, args.repair, out); }

int RunTidy(const ToolArgs& args, const std::string& path, std::string& out) {
  return TidyWall(path, args.keep == 0 ? wall::kKeepAll : args.keep, out);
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
    out += HelpText();
    return kExitOk;
  }
  if (args.command == Command::kVersion) {
    out += tooloptions::VersionText(kProgram);
    return kExitOk;
  }
  // A follower waits for a wall that is not there yet, or gone meanwhile.
  if (args.follow) return FollowWall(args);
  for (const CommandRun& c : kRuns)
    if (c.command == args.command) return c.run(args, FindWall(args.wall, c.mayBeNew), out);
  return kExitOk;
}

}  // namespace walltool
