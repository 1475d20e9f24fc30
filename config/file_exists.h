// The editor's existence test for its configuration file.
#pragma once
#include <string_view>

// True when the name is not empty and the file can be opened for reading;
// never ends the program.
bool FileExists(std::string_view name);
