// SPDX-License-Identifier: Apache-2.0
// The one way to end the program: the kit's exit handler runs, the line is
// drained, the host terminal is restored, and the process exits without
// unwinding. Tests intercept it to observe the exit code.
#pragma once
#include <string_view>

namespace platform {

// How the sysop's terminal and the caller's line are given back, whatever
// ends the program. The rooms that hold them register these when they
// first take one, so that every room below can end the program.
struct TerminalEnd {
  void (*restore)();            // paints what is left, then mode, colours, cursor
  void (*restoreFromSignal)();  // the same with async-signal-safe calls only
};
struct CallerLineEnd {
  void (*drain)(unsigned maxMs);
  void (*restore)();  // after the terminal's, so that its reports are readable
  void (*restoreFromSignal)();
};
void RegisterTerminalEnd(const TerminalEnd& end);
void RegisterCallerLineEnd(const CallerLineEnd& end);
// Gives up the file locks the program holds, so that no other node waits
// while this one reports its end; the files register it with their first lock.
void RegisterLocksEnd(void (*release)());

// Sends what waits on the line (bounded), then gives back the terminal and
// the line: the end of Halt, and of a return from main.
void FinishPlatform();
// Terminal and line given back with async-signal-safe calls, for fatal signals.
void RestorePlatformFromSignal();

using ExitProc = void (*)();

// Puts the kit's exit procedure in front of any earlier one.
void SetExitProc(ExitProc proc);

[[noreturn]] void Halt(int code);

// Halt with one error line (platform/logs/error_line.h) that says why, given
// after the terminal is restored so that the sysop can read it there.
[[noreturn]] void HaltReporting(int code, std::string_view line);

// A failed file operation: one error line (platform/logs/error_line.h) naming
// the DOS run-time error, its meaning and the file, then Halt with the code.
[[noreturn]] void RunError(int code, std::string_view file);
// The same with a text of its own in place of the code's meaning.
[[noreturn]] void RunError(int code, std::string_view file, std::string_view text);
const char* RunErrorText(int code);

// What tests see instead of the exit.
struct HaltCalled {
  int code;
};
// With interception on, Halt runs the exit procedures and throws HaltCalled.
void InterceptHalt(bool on);

}  // namespace platform
