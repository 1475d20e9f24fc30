// SPDX-License-Identifier: Apache-2.0
#include "fuzz_world.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "kit/base/caller.h"
#include "kit/bbs/debug_log.h"
#include "kit/bbs/startup.h"
#include "kit/term/watch.h"
#include "platform/files/files.h"
#include "platform/screen/console.h"
#include "platform/screen/text_screen.h"

namespace {

std::string scratch;

void RemoveScratch() {
  std::error_code ignored;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

std::string ScratchPath(const std::string& name) { return ScratchDir() + "/" + name; }

std::string CurrentDir() {
  char dir[PATH_MAX];
  return getcwd(dir, sizeof dir) != nullptr ? std::string(dir) : std::string("/");
}

constexpr std::string_view kArtifactPrefix = "-artifact_prefix=";

}  // namespace

// Inputs run in the scratch directory, and libFuzzer writes a crashing input
// wherever the process stands when it crashes: the artifact prefix is made
// absolute, the directory the run started in unless one is given.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  const std::string start = CurrentDir() + "/";
  bool prefixGiven = false;
  for (int i = 0; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    if (arg.starts_with(kArtifactPrefix)) {
      prefixGiven = true;
      std::string prefix = arg.substr(kArtifactPrefix.size());
      if (!prefix.starts_with('/')) arg = std::string(kArtifactPrefix) + start + prefix;
    }
    args.push_back(arg);
  }
  if (!prefixGiven) args.push_back(std::string(kArtifactPrefix) + start);
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();
  return 0;
}

const std::string& ScratchDir() {
  if (scratch.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "scrawl-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) PropertyFailed("a scratch directory can be made", __FILE__, __LINE__);
    scratch = pattern;
    std::atexit(RemoveScratch);
  }
  return scratch;
}

void WriteScratchFile(const std::string& name, std::string_view bytes) {
  int fd = open(ScratchPath(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) PropertyFailed("a scratch file can be written", __FILE__, __LINE__);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) PropertyFailed("a scratch file can be written", __FILE__, __LINE__);
    done += static_cast<size_t>(n);
  }
  close(fd);
}

std::string ReadScratchFile(const std::string& name) {
  std::string bytes;
  int fd = open(ScratchPath(name).c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
  close(fd);
  return bytes;
}

void RemoveScratchFile(const std::string& name) { unlink(ScratchPath(name).c_str()); }

FuzzWorld::FuzzWorld() : startDir_(CurrentDir()) {
  // An input that ended in another directory must not leave the next one
  // writing there.
  if (chdir(ScratchDir().c_str()) != 0) PropertyFailed("the scratch directory can be entered", __FILE__, __LINE__);
  clock.Set(1994, 3, 7, 10, 30, 15);
  platform::InstallClock(&clock);
  platform::InstallKeyboard(&keys);
  platform::InstallFossil(&line);
  platform::InterceptHalt(true);
  platform::SetFileFault({});
  platform::ResetScreen();
  platform::ResetConsole();
  kit::SetKitStartValues();
  kit::SetProgramDirectory(ScratchDir() + "/");
}

FuzzWorld::~FuzzWorld() {
  // libFuzzer reads and writes its corpus between inputs, by the names it
  // was given.
  if (chdir(startDir_.c_str()) != 0) PropertyFailed("the starting directory can be entered again", __FILE__, __LINE__);
  platform::InstallClock(nullptr);
  platform::InstallKeyboard(nullptr);
  platform::InstallFossil(nullptr);
}

void FuzzWorld::RemoteCaller(bool ansi) {
  kit::CallerInfo.LocalMode = false;
  kit::CallerInfo.ComPort = 0;
  kit::CallerInfo.Ansi = ansi ? 1 : 0;
  kit::CallerInfo.TimeLeft = 60;
  kit::CheckTime();
}

void PropertyFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
  std::abort();
}

std::string_view Bytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}
