// SPDX-License-Identifier: Apache-2.0
// A scratch directory for one test: made fresh, made the current directory,
// and removed with everything in it afterwards.
#pragma once
#include <string>
#include <string_view>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory's absolute path, without a trailing '/'.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// Raw bytes of a file, as tests set them up and check them.
void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);
