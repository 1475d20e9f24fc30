// SPDX-License-Identifier: Apache-2.0
#include "kit/bbs/dropfile.h"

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

// The drop file's path: the bare name, or the checked directory and the name.
std::string DropFilePath(std::string_view directory, std::string_view name) {
  std::string path = directory.empty() ? std::string() : VerifyDir(directory);
  path += name;
  return path;
}

// Ends with 4 after the debug line when nothing of that name is there,
// saying which file it looked for where.
void RequireDropFile(const std::string& path) {
  if (platform::EntryExists(path)) return;
  DebugLine("Could not find " + path);
  platform::HaltReporting(exitcode::kNoDropFile, MissingDropFileLine(path));
}

// The lines a reader can use of an existing drop file, as bytes: one that
// cannot be opened, or is not a regular file (a FIFO or a device would hold
// the door or feed it for ever), is a run-time error.
std::string DropFileBytes(const std::string& path) {
  platform::TextFile file;
  // The entry was found, so it is there but refused: a file the door may
  // not read. DOS calls that access denied.
  if (!file.OpenRegular(path)) platform::RunError(5, path);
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
  const std::string path = DropFilePath(directory, type.fileName);
  DropRead read;
  const bool readFirst = type.namesNode && platform::EntryExists(path);
  if (readFirst) {
    read = type.read(DropFileBytes(path), CallerInfo);
    CallerInfo.NodeNumber = read.caller.NodeNumber;
  }
  if (type.noteAlways || !directory.empty()) DebugLine(std::string(type.searchNote) + path);
  RequireDropFile(path);
  if (!readFirst) read = type.read(DropFileBytes(path), CallerInfo);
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
