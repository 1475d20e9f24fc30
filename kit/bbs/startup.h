// SPDX-License-Identifier: Apache-2.0
// The kit's start-up, run first by the door program, and the routines the
// BBS-interface units share: the debug log, the error log and the directory
// check.
#pragma once
#include <string>
#include <string_view>

#include "platform/pstring.h"

// Ends in the separator. Holds a whole Linux path, which is often longer
// than the 67 characters of a DOS one.
extern platform::PString<255> ProgramDirectory;
extern bool DebugLogOn;

// Platform, environment, start values, banner; in that order.
void KitStartup();
// Every kit variable to its start value (also what tests begin from).
void SetKitStartValues();

void DebugLine(std::string_view message);

// The caller's line a drop file names for COM1 (a DOOR32.SYS handle, as
// "fd:N"). Unless FOSSIL_COM1 names another, it is opened at once: a handle
// that cannot be used (not open, or no line) ends the door with exit code 1,
// the caller being out of reach, after a line naming the handle and why.
void TakeDropFileLine(std::string_view line);

// The error log in the door's home: QV_ERRORLOG, else this name in the
// current directory.
constexpr const char* kErrorLogName = "scrawl-errors.log";
std::string ErrorLogPath();
// Error lines go to the error log from now on, each with date, time and node;
// `lineOnStandardError` when the caller's line is standard input and output.
void StartErrorLog(bool lineOnStandardError);
// Error lines that go to standard error are also appended, stamped, to the
// file QV_ERRORCOPY names (none when it is unset).
void StartErrorCopy();
// The directory with one trailing separator, after checking it can be
// entered; else the message and exit code 6.
std::string VerifyDir(std::string_view directory);
