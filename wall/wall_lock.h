// SPDX-License-Identifier: Apache-2.0
// The advisory lock under which nodes change the wall. It lives in a file
// of its own beside the real wall, because a trim replaces the wall file
// itself and a lock on the old one would guard nothing.
#pragma once
#include <string>

#include "platform/files/files.h"

namespace wall {

// How a wait for the lock is watched while another process holds it (a
// stuck node, a hung disk): how long it may last, and what is looked at
// once a second meanwhile. The door watches its caller; the sysop's tools
// only bound the wait.
struct LockWatch {
  unsigned limitSeconds;
  // Called once a second while the wait goes on, with the whole seconds
  // waited before and now; may end the program. May be empty.
  void (*eachSecond)(unsigned before, unsigned now);
};

// Held from construction to destruction once it was had within the watch's
// limit. Take it only for work that does not wait for the caller.
class WallLock {
 public:
  // The lock beside the real wall at `wallPath`, taken in the wall's
  // directory, which stays open for what is done under the lock.
  WallLock(const std::string& wallPath, const LockWatch& watch);
  ~WallLock();
  WallLock(const WallLock&) = delete;
  WallLock& operator=(const WallLock&) = delete;

  // False when the wait gave up: the wall must be left as it is.
  bool Held() const { return held_; }
  // The wall's directory, held open since before the lock was taken.
  const platform::Directory& Dir() const { return dir_; }

 private:
  platform::Directory dir_;
  platform::DosFile file_;
  bool held_ = false;
};

}  // namespace wall
