// SPDX-License-Identifier: Apache-2.0
// The sysop's real console. When the program runs on a terminal, the
// terminal is put in raw mode and kept showing the text screen (code page
// 437 painted as UTF-8, PC attributes as SGR), and its keys become BIOS key
// codes. It is restored on every way out.
#pragma once

namespace platform {

// Whether a terminal that cannot be locked against another program on it
// (it cannot be opened anew: another user's) is taken all the same.
enum class TerminalLock { kWanted, kRequired };

// Takes the terminal on standard input and output when both are one and
// `allowed` (false when the caller's line is standard input and output).
// A door requires the lock, having its console socket for a terminal it
// cannot have; the editor, the sysop's own program, takes it unlocked.
void HostTerminalStart(bool allowed, TerminalLock lock);
// Takes the terminal on the given descriptors whatever they are part of
// (tests, on a pseudo-terminal).
void HostTerminalAttach(int inFd, int outFd);
bool HostTerminalActive();

// Repaints the cells, cursor position and shape that changed since the
// last paint. Called before every blocking wait and at exit.
void HostTerminalPaint();

// Mode, colours and cursor as they were found; the cursor ends on a new
// line below what was painted. Safe to call more than once.
void HostTerminalRestore();
// The same with only async-signal-safe calls, for fatal signals.
void HostTerminalRestoreFromSignal();

// Descriptor the wait watches for keys (-1 without a terminal).
int HostTerminalInputFd();
// Reads what the terminal has sent and turns it into BIOS keys.
void HostTerminalOnReadable();
// While a lone ESC may still begin a sequence: how long the wait may block
// before HostTerminalKeyTimeout() makes it the Esc key (0 when nothing waits).
unsigned HostTerminalKeyTimeoutMs();
void HostTerminalKeyTimeout();

void HostTerminalBell();

}  // namespace platform
