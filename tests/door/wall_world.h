// SPDX-License-Identifier: Apache-2.0
// The kit at its start values and a fresh directory for each test of the
// door's wall screens, made the current one, with the helpers of
// WallFiles.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/record/wall_config.h"
#include "door/write_entry.h"
#include "platform/files/files.h"
#include "support/kit_world.h"
#include "support/temp_dir.h"
#include "wall/wall_entry.h"
#include "wall/wall_files.h"

class WallWorld : public KitWorld, protected WallFiles {
 protected:
  void SetUp() override {
    KitWorld::SetUp();
    scratch_ = std::make_unique<TempDir>();
    dir = scratch_->Path();
    config::WallConfig = {};
    config::WallConfig.MaxEntries = 255;
    door::EntriesWritten = 0;
  }
  void TearDown() override {
    scratch_.reset();
    KitWorld::TearDown();
  }

  std::string dir;  // the test's directory, removed afterwards

 private:
  std::unique_ptr<TempDir> scratch_;
};
