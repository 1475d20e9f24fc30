#include "platform/files.h"

// Placeholder until the file layer lands.
namespace platform {
namespace {
FileFault fault;
}
void SetFileFault(FileFault f) { fault = std::move(f); }
}  // namespace platform
