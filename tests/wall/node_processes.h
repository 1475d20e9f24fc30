// SPDX-License-Identifier: Apache-2.0
// Door processes on one wall for the tests of several nodes: entries that
// show when a record was put together from two writes, and child processes
// whose exit status is the result.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/clock/clock.h"
#include "platform/end/halt.h"
#include "wall/wall_entry.h"

inline std::string EntryName(int node, int n) { return "node " + std::to_string(node) + " entry " + std::to_string(n); }

// Every line carries a pattern of its entry, so that a record put together
// from two writes shows.
inline wall::WallEntry NodeEntry(int node, int n) {
  wall::WallEntry entry = {};
  entry.Lines[0] = EntryName(node, n);
  for (int line = 1; line < wall::kEntryLines; ++line)
    entry.Lines[line] = std::string(75, static_cast<char>('A' + (node * 31 + n * 7 + line) % 26));
  entry.Author = "NODE " + std::to_string(node);
  entry.Date = "3/7/94";
  return entry;
}

inline bool IsWhole(const wall::WallEntry& entry) {
  int node = -1, n = -1;
  if (std::sscanf(entry.Lines[0].Str().c_str(), "node %d entry %d", &node, &n) != 2) return false;
  wall::WallEntry expected = NodeEntry(node, n);
  if (!wall::IsErased(entry) && !(entry.Author == expected.Author.View())) return false;
  for (int line = 0; line < wall::kEntryLines; ++line)
    if (entry.Lines[line].View() != expected.Lines[line].View()) return false;
  return entry.Date == expected.Date.View();
}

// Runs `body` in a child process; its exit status is the result. A node
// waits for the lock in real time, as the door does.
inline pid_t Spawn(const std::function<void()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    platform::InstallClock(nullptr);
    int code = 0;
    try {
      body();
    } catch (const platform::HaltCalled& halt) {
      code = 100 + halt.code;
    } catch (...) {
      code = 99;
    }
    _exit(code);
  }
  return pid;
}

inline int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}
