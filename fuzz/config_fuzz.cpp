// SPDX-License-Identifier: Apache-2.0
// "scrawl.cfg" as it may lie on disk: any length, any bytes, length bytes
// beyond their fields' capacities. LoadConfig takes the first 172 bytes as
// they are or, for a shorter file, ends with the read error; the editor then
// shows the record and is driven by the bytes after it, taken as keys; left
// at once through its quit item, it writes back exactly the bytes it read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "config/config_editor.h"
#include "config/record/wall_config.h"
#include "fuzz_world.h"
#include "platform/keyboard/keyboard.h"

namespace {

constexpr int kReadError = 100;

// Keys the editor acts on, for script bytes below the printable ones.
constexpr uint16_t kSpecialKeys[] = {
    platform::key::kEnter, platform::key::kEsc,  platform::key::kUp,        platform::key::kDown,
    platform::key::kLeft,  platform::key::kRight, platform::key::kHome,     platform::key::kEnd,
    platform::key::kIns,   platform::key::kDel,   platform::key::kBackspace, platform::key::kTab,
    platform::key::kPgUp,  platform::key::kPgDn,  platform::key::kCtrlH,    platform::key::kF1,
};

uint16_t ScriptKey(uint8_t byte) {
  if (byte < sizeof kSpecialKeys / sizeof kSpecialKeys[0]) return kSpecialKeys[byte];
  return platform::KeyCodeOf(byte);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWorld world;
  const std::string_view file = Bytes(data, size);
  WriteScratchFile(config::kConfigFileName, file);

  std::memset(&config::WallConfig, 0, sizeof config::WallConfig);
  int end = RunToEnd(config::LoadConfig);
  if (size < sizeof(config::WallConfigRecord)) {
    FUZZ_CHECK(end == kReadError);
    return 0;
  }
  FUZZ_CHECK(end == kReturned);
  FUZZ_CHECK(std::memcmp(&config::WallConfig, data, sizeof(config::WallConfigRecord)) == 0);

  const std::string_view script = file.substr(sizeof(config::WallConfigRecord));
  for (char c : script) world.keys.Push(ScriptKey(static_cast<uint8_t>(c)));
  if (script.empty()) {
    // The menu opens on its first item; Up wraps round to the quit item.
    world.keys.Push(platform::key::kUp);
    world.keys.Push(platform::key::kEnter);
  }
  end = RunToEnd(editor::RunConfigEditor);
  if (script.empty()) {
    FUZZ_CHECK(end == kReturned);
    FUZZ_CHECK(ReadScratchFile(config::kConfigFileName) == file.substr(0, sizeof(config::WallConfigRecord)));
  }
  return 0;
}
