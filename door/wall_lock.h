// The advisory lock under which nodes change the wall. It lives in a file
// of its own beside the real wall, because a trim replaces the wall file
// itself and a lock on the old one would guard nothing.
#pragma once
#include <string>

#include "platform/files/files.h"

// Held from construction to destruction; waits while another node holds it.
// Take it only for work that does not wait for the caller.
class WallLock {
 public:
  explicit WallLock(const std::string& wallPath);
  ~WallLock();
  WallLock(const WallLock&) = delete;
  WallLock& operator=(const WallLock&) = delete;

 private:
  platform::DosFile file_;
};
