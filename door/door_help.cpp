// SPDX-License-Identifier: Apache-2.0
#include "door/door_help.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kit/bbs/drop_file_types.h"
#include "platform/text/shown_text.h"
#include "tools/options/tool_options.h"

namespace door {

namespace {

// Where the usage line's words begin, and the width of the switches' column.
constexpr size_t kUsageWords = 38;
constexpr size_t kSwitchColumn = 15;

// Blanks up to `width`, and two at least.
std::string Padded(std::string text, size_t width) {
  // Never shortens the text. "(no argument)" has 13 characters and fills a width of 15 exactly;
  // one of 14 would grow to 16 and push its description one column right.
  text.resize(text.size() + 2 > width ? text.size() + 2 : width, ' ');
  return text;
}

// The drop files from their table: the switches on the usage line, a line
// for each.
std::string HelpText() {
  std::string switches;
  std::string lines;
  for (const kit::DropFileType& type : kit::DropFileTypes()) {
    const std::string word(type.switchWord);
    // A type without a switch word is the one read with no argument, so it gets a line below but
    // no place between the brackets.
    if (!word.empty()) switches += (switches.empty() ? "" : " | ") + ("/" + word);
    const std::string asked = word.empty() ? "(no argument)" : "/" + word + ", -" + word;
    lines += "  " + Padded(asked, kSwitchColumn) + "read " + platform::UpperCased(type.fileName) + "\n";
  }
  return Padded("usage: scrawldoor [" + switches + "]", kUsageWords) +
         "run by a BBS for one caller, in the node's directory\n" + lines +
         "       scrawldoor --log-line FILE TEXT\n" + std::string(kUsageWords, ' ') +
         "add TEXT to the log FILE as the door adds its own lines\n" +
         "The drop file is in the configuration's Dropfile Path, else the current directory;\n"
         "FOSSIL_COM1 ... FOSSIL_COM4 name the caller's line (stdio, fd:N, tcp:HOST:PORT, a device),\n"
         "optionally followed by ,telnet, ,utf8 or ,utf8keys.\n"
         "A BBS usually starts it through scrawl-node. See man scrawldoor.\n";
}

}  // namespace

// Looks at the first argument only and wants an exact match. Has to be asked before
// RefusesUnknownOption, which would refuse --help and --version like any other long option.
bool AnswersHelpOrVersion(int argc, char** argv) {
  if (argc < 2) return false;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(HelpText().c_str(), stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::fputs(tooloptions::VersionText(kProgram).c_str(), stdout);
    return true;
  }
  return false;
}

// Keeps no list of known options: any argument beginning with two dashes is refused, wherever it
// stands, so "/DSYS --help" is refused too. A long option the program does take must be handled
// before this call.
bool RefusesUnknownOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // One dash is let through, because the drop-file switches may be written that way.
    if (std::strncmp(argv[i], "--", 2) != 0) continue;
    tooloptions::RefuseUsage(kProgram, "unknown option " + platform::VisibleText(argv[i]));
    // Stops at the first one found, so a single line is printed however many there are.
    return true;
  }
  return false;
}

}  // namespace door
