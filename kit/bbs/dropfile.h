// Reads the drop file the BBS wrote about its caller into CallerInfo:
// DORINFO1.DEF, or DOOR.SYS in its three layouts.
#pragma once
#include <string_view>

extern bool UseDoorSys;

// Ends the program with 4 when the file is missing, 6 when the directory
// cannot be entered.
void ReadDropFile(std::string_view nodeText, std::string_view directory);
