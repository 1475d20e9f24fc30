// The one way to end the program: the kit's exit handler runs, the line is
// drained, the host terminal is restored, and the process exits without
// unwinding. Tests intercept it to observe the exit code.
#pragma once
#include <string_view>

namespace platform {

using ExitProc = void (*)();

// Puts the kit's exit procedure in front of any earlier one.
void SetExitProc(ExitProc proc);

[[noreturn]] void Halt(int code);

// A failed file operation: one line on standard error naming the DOS
// run-time error, its meaning and the file, then Halt with the code.
[[noreturn]] void RunError(int code, std::string_view file);
const char* RunErrorText(int code);

// What tests see instead of the exit.
struct HaltCalled {
  int code;
};
// With interception on, Halt runs the exit procedures and throws HaltCalled.
void InterceptHalt(bool on);

}  // namespace platform
