#include "config/file_exists.h"

#include "platform/files/files.h"

bool FileExists(std::string_view name) { return platform::CanOpenForReading(name); }
