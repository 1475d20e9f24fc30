// SPDX-License-Identifier: Apache-2.0
#include "kit/bbs/dropfile.h"

#include <errno.h>

#include <cstdint>
#include <string>

#include "kit/base/caller.h"
#include "kit/base/exit_codes.h"
#include "kit/bbs/debug_log.h"
#include "kit/bbs/drop_lines.h"
#include "kit/bbs/drop_readers.h"
#include "kit/bbs/dropfile_port.h"
#include "kit/bbs/verify_dir.h"
#include "kit/term/text_routines.h"
#include "kit/term/status.h"
#include "kit/term/watch.h"
#include "platform/files/files.h"
#include "platform/end/halt.h"
#include "platform/logs/error_line.h"
#include "platform/host/host_terminal.h"
#include "platform/serial/driver.h"
#include "platform/start/platform_start.h"
#include "platform/text/shown_text.h"

namespace kit {

namespace {

bool lineNamed = false;  // QV_REMOTE=ON

void TakeConfiguredNames(const ConfiguredNames& names) {
  const std::string_view bbs = CallerInfo.BbsName.View();
  if (!names.bbsName.empty() && (bbs.empty() || bbs == kBbsStandIn)) CallerInfo.BbsName = names.bbsName;
  const std::string_view sysop = CallerInfo.SysopName.View();
  if (!names.sysopName.empty() && (sysop.empty() || sysop == kSysopStandIn)) CallerInfo.SysopName = names.sysopName;
}

}  // namespace

void ResetDropFile(bool callerOnLine) { lineNamed = callerOnLine; }

std::string MissingDropFileLine(std::string_view path) {
  const size_t cut = path.find_last_of("/\\");
  const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  std::string_view directory = cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
  std::string where;
  if (directory.empty() || directory.front() != '/') {
    platform::GetCurrentDir(where);
    if (!directory.empty()) where += '/';
  }
  where += directory;
  return "no " + platform::UpperCased(name) + " in " + where;
}

namespace {

// Ends with 4 after the debug line, saying which file it looked for where.
[[noreturn]] void MissingDropFile(const std::string& path) {
  DebugLine("Could not find " + path);
  platform::HaltReporting(exitcode::kNoDropFile, MissingDropFileLine(path));
}

// Opens the drop file as the home's files are opened (its links followed
// only where the trust rule follows them): false when nothing is there.
// A link or a directory the rule refuses is run-time error 5 with the
// rule's line, and so is a file the door may not read (DOS calls that
// access denied) or one that is no regular file (a FIFO or a device would
// hold the door or feed it for ever).
bool OpenDropFile(platform::TextFile& file, const std::string& path) {
  platform::Refusal refusal;
  errno = 0;
  if (file.OpenTrusted(path, refusal, platform::LinkRule::kHome)) return true;
  if (refusal) platform::RunError(5, refusal.path, refusal.why);
  if (errno == ENOENT || errno == ENOTDIR) return false;
  platform::RunError(5, file.Path().empty() ? path : file.Path());
}

// The lines a reader can use of the open drop file, as bytes.
std::string DropFileBytes(platform::TextFile& file) {
  std::string bytes;
  std::string line;
  for (int n = 1; n <= kMaxDropLines && file.ReadLine(line, kDropLineLength); ++n) {
    bytes += line;
    bytes += "\r\n";
  }
  file.Close();
  return bytes;
}

// The reader's record becomes the caller's, and its debug lines are written.
void Take(const DropRead& read, const ConfiguredNames& names) {
  CallerInfo = read.caller;
  TakeConfiguredNames(names);
  for (const std::string& line : read.debug) DebugLine(line);
  if (!read.comLine.empty()) TakeDropFileLine(read.comLine);
}

// The drop file of `type` in `directory`, with the debug lines its row asks for.
void ReadDropFileOf(const DropFileType& type, std::string_view directory, const ConfiguredNames& names) {
  const std::string where = directory.empty() ? std::string() : VerifyDir(directory);
  // As the debug log names it.
  const std::string path = where + std::string(type.fileName);
  // Looked up as DOS keeps names, in capitals, and only then in any other
  // case: the copy the node wrapper makes wins over a look-alike beside it.
  const std::string stored = where + platform::UpperCased(type.fileName);
  platform::TextFile file;
  DropRead read;
  // A file that names the node is read before the debug line, which then
  // goes to that node's log.
  bool found = type.namesNode && OpenDropFile(file, stored);
  if (found) {
    read = type.read(DropFileBytes(file), CallerInfo);
    CallerInfo.NodeNumber = read.caller.NodeNumber;
  }
  if (type.noteAlways || !directory.empty()) DebugLine(std::string(type.searchNote) + path);
  if (!type.namesNode) found = OpenDropFile(file, stored);
  if (!found) MissingDropFile(path);
  if (!type.namesNode) read = type.read(DropFileBytes(file), CallerInfo);
  Take(read, names);
}

}  // namespace

void ReadDropFile(std::string_view directory, const DropFileType& type, const ConfiguredNames& names) {
  ReadDropFileOf(type, directory, names);
  if (lineNamed && CallerInfo.LocalMode) {
    CallerInfo.LocalMode = false;
    CallerInfo.ComPort = 0;
    DebugLine("Local Mode read as a caller on COM1: the line was named");
  }
  // A local session although the line is standard input and output: they
  // are the sysop's console then, and the door is shown there.
  if (CallerInfo.LocalMode && platform::SerialUsesStdio())
    platform::HostTerminalStart(true, platform::TerminalLock::kRequired);
  if (CallerInfo.LocalMode && platform::ConsoleWithoutTerminal()) {
    const std::string note = "Local session without a terminal: it ends after " + std::to_string(kIdleLimit) +
                             " minutes without a key while no monitor is attached";
    DebugLine(note);
    platform::ReportError(note);
  }

  DebugLine("Function : GetSysDir");
  DebugLine(".\\");
  DebugLine("Message name = ");
  DebugLine("GetDorinfo completed successfully!");
  SetStatusInfo();
}

}  // namespace kit
