// SPDX-License-Identifier: Apache-2.0
// The platform's fakes and a fresh directory for each test of the wall's
// storage, made the current one; the lock is waited for as a sysop's tool
// waits, without a caller to watch.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "support/fake_world.h"
#include "support/temp_dir.h"
#include "wall/trim_wall.h"
#include "wall/wall_lock.h"
#include "wall_files.h"

constexpr wall::LockWatch kTestWatch = {60, nullptr};

class WallWorld : public FakeWorld, protected WallFiles {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    scratch_ = std::make_unique<TempDir>();
    dir = scratch_->Path();
    maxEntries = 255;
  }
  void TearDown() override {
    scratch_.reset();
    FakeWorld::TearDown();
  }

  // The door's trim at the end of a visit, keeping `maxEntries`.
  void Trim() const { wall::TrimWall(maxEntries, kTestWatch); }

  std::string dir;  // the test's directory, removed afterwards
  uint32_t maxEntries = 255;

 private:
  std::unique_ptr<TempDir> scratch_;
};
