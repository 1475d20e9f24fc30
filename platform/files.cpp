#include "platform/files.h"

// Placeholder until the file layer lands.
namespace platform {
namespace {
FileFault fault;
}
void SetFileFault(FileFault f) { fault = std::move(f); }
}  // namespace platform

#include <fcntl.h>
#include <unistd.h>
namespace platform {
bool CanOpenForReading(std::string_view name) {
  if (name.empty()) return false;
  int fd = open(std::string(name).c_str(), O_RDONLY);
  if (fd < 0) return false;
  close(fd);
  return true;
}
}  // namespace platform
