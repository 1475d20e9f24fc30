// SPDX-License-Identifier: Apache-2.0
#include "door/door_help.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/shown_text.h"

namespace {

constexpr const char* kHelp =
    "usage: scrawldoor [/DSYS | /D32]      run by a BBS for one caller, in the node's directory\n"
    "  (no argument)  read DORINFO1.DEF\n"
    "  /DSYS, -DSYS   read DOOR.SYS\n"
    "  /D32, -D32     read DOOR32.SYS\n"
    "The drop file is in the configuration's Dropfile Path, else the current directory;\n"
    "FOSSIL_COM1 ... FOSSIL_COM4 name the caller's line (stdio, fd:N, tcp:HOST:PORT, a device),\n"
    "optionally followed by ,telnet, ,utf8 or ,utf8keys.\n"
    "A BBS usually starts it through scrawl-node. See man scrawldoor.\n";

}  // namespace

bool AnswersHelpOrVersion(int argc, char** argv) {
  if (argc < 2) return false;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kHelp, stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::puts("scrawldoor (Scrawlbox) " SCRAWL_VERSION);
    return true;
  }
  return false;
}

bool RefusesUnknownOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--", 2) != 0) continue;
    const std::string shown = platform::VisibleText(argv[i]);
    std::fprintf(stderr, "scrawldoor: unknown option %s (see scrawldoor --help)\n", shown.c_str());
    return true;
  }
  return false;
}
