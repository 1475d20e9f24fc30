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
  // Waits at most `seconds`, for the sysop's tools, which have no caller's
  // watch to wait under; Held() tells whether the lock was had.
  WallLock(const std::string& wallPath, unsigned seconds);
  ~WallLock();
  WallLock(const WallLock&) = delete;
  WallLock& operator=(const WallLock&) = delete;

  bool Held() const { return held_; }

 private:
  void Open(const std::string& wallPath);
  platform::DosFile file_;
  bool held_ = false;
};
