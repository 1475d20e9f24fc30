// The platform's start, the first thing both programs do: the signals that
// end them, the host terminal, and its restoring on every way out.
#pragma once

namespace platform {

// `takeTerminal` is false when the caller's line is standard input and
// output, which then are not the sysop's.
void StartPlatform(bool takeTerminal);

}  // namespace platform
