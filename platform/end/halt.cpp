// SPDX-License-Identifier: Apache-2.0
#include "platform/end/halt.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/logs/error_line.h"

namespace platform {
namespace {

// Constant-initialised, so that a registration made before main stays.
constinit TerminalEnd terminalEnd = {};
constinit CallerLineEnd lineEnd = {};
using LocksEnd = void (*)();
constinit LocksEnd locksEnd = nullptr;

constexpr int kMaxExitProcs = 8;
ExitProc exitProcs[kMaxExitProcs];
int exitProcCount = 0;
bool intercept = false;
bool halting = false;

// Bounded, so that a dead line cannot keep the program from ending.
constexpr unsigned kDrainAtExitMs = 2000;

void RunExitProcs() {
  // The newest first, as an exit chain runs.
  for (int i = exitProcCount - 1; i >= 0; --i) exitProcs[i]();
}

}  // namespace

void RegisterTerminalEnd(const TerminalEnd& end) { terminalEnd = end; }
void RegisterCallerLineEnd(const CallerLineEnd& end) { lineEnd = end; }
void RegisterLocksEnd(void (*release)()) { locksEnd = release; }

void FinishPlatform() {
  if (lineEnd.drain) lineEnd.drain(kDrainAtExitMs);
  if (terminalEnd.restore) terminalEnd.restore();
  if (lineEnd.restore) lineEnd.restore();
  ReportHeldErrors();
}

void RestorePlatformFromSignal() {
  if (terminalEnd.restoreFromSignal) terminalEnd.restoreFromSignal();
  if (lineEnd.restoreFromSignal) lineEnd.restoreFromSignal();
}

void SetExitProc(ExitProc proc) {
  for (int i = 0; i < exitProcCount; ++i)
    if (exitProcs[i] == proc) return;
  if (exitProcCount < kMaxExitProcs) exitProcs[exitProcCount++] = proc;
}

void InterceptHalt(bool on) {
  intercept = on;
  halting = false;
}

void Halt(int code) {
  if (!halting) {
    halting = true;
    RunExitProcs();
    if (!intercept) FinishPlatform();
  }
  if (intercept) {
    halting = false;
    throw HaltCalled{code};
  }
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}

const char* RunErrorText(int code) {
  switch (code) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "file access denied";
    case 6: return "invalid file handle";
    case 12: return "invalid file access code";
    case 15: return "invalid drive number";
    case 100: return "disk read error";
    case 101: return "disk write error";
    case 102: return "file not assigned";
    case 103: return "file not open";
    case 104: return "file not open for input";
    case 105: return "file not open for output";
    default: return "I/O error";
  }
}

void RunError(int code, std::string_view file) { RunError(code, file, RunErrorText(code)); }

void RunError(int code, std::string_view file, std::string_view text) {
  std::string line = "Runtime error " + std::to_string(code) + ": ";
  line.append(text).append(": ").append(file);
  HaltReporting(code, line);
}

void HaltReporting(int code, std::string_view line) {
  if (!intercept) {
    // The wall's lock first: no other node waits on this one's report.
    if (locksEnd) locksEnd();
    // A console that takes no output gets a bounded time for the report
    // before the terminal is given back, so that the restore, when it has
    // room, puts the report below the screen.
    const bool reporting = ErrorLineHasRoom();
    // The terminal next, so that the report is readable on it.
    if (terminalEnd.restore) terminalEnd.restore();
    if (reporting) ReportError(line);
  }
  Halt(code);
}

}  // namespace platform
