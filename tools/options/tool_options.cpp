// SPDX-License-Identifier: Apache-2.0
#include "tools/options/tool_options.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

#include "platform/end/halt.h"
#include "platform/text/shown_text.h"

#ifndef SCRAWL_VERSION
#error "SCRAWL_VERSION is set by the build"
#endif

namespace tooloptions {

std::vector<std::string> ParseOptions(int argc, const char* const* argv, std::span<const Option> options,
                                      std::string_view program,
                                      const std::function<void(int id, const std::string& value)>& take) {
  std::vector<struct option> table;
  // With a null flag getopt_long returns the row's id itself, so no id may be '?', ':' or -1,
  // which the loop below reads as an error or the end.
  for (const Option& o : options) table.push_back({o.name, o.takesValue ? required_argument : no_argument, nullptr, o.id});
  table.push_back({nullptr, 0, nullptr, 0});
  // getopt_long moves the words behind the options: it works on a copy.
  std::vector<char*> words;
  for (int i = 0; i < argc; ++i) words.push_back(const_cast<char*>(argv[i]));
  words.push_back(nullptr);
  opterr = 0;  // its own messages are not in the tools' style
  optind = 0;  // a fresh scan, as for a program of its own
  // ':' first: a missing value is told apart from an unknown option.
  for (int id; (id = getopt_long(argc, words.data(), ":", table.data(), nullptr)) != -1;) {
    // getopt_long has already stepped past the word it read, so the word is at optind - 1. Cut at
    // '=', "--title=News" is named as "--title".
    const std::string word = words[optind - 1] != nullptr ? words[optind - 1] : "";
    const std::string name = word.substr(0, word.find('='));
    // UsageFailed does not return, so neither error id ever reaches `take`.
    if (id == ':') UsageFailed(program, name + " needs a value");
    if (id == '?') {
      // '?' stands for an unknown option and also for a value given to an option that takes none.
      // A name found in the table means the second.
      for (const Option& o : options)
        if (name == std::string("--") + o.name) UsageFailed(program, name + " takes no value");
      UsageFailed(program, "unknown option " + Quoted(optopt != 0 ? std::string("-") + static_cast<char>(optopt) : name));
    }
    // `take` sees an empty string both for an option without a value and for "--name=".
    take(id, optarg != nullptr ? optarg : "");
  }
  // By now the other words stand behind the options, in the order typed, from optind on. The end
  // is counted from argc, which leaves out the null added above.
  return std::vector<std::string>(words.begin() + optind, words.begin() + argc);
}

bool Asks(int argc, const char* const* argv, std::string_view name, char shortName) {
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    // Words after "--" are not options, so a "--help" there is not a question.
    if (word == "--") return false;
    // Only the whole word matches, not "--help=x" or a shortened "--hel". The option table is not
    // consulted, so a "--help" typed where another option's value belongs counts too.
    if ((word.size() == name.size() + 2 && word.substr(0, 2) == "--" && word.substr(2) == name) ||
        (shortName != 0 && word.size() == 2 && word[0] == '-' && word[1] == shortName))
      return true;
  }
  return false;
}

int RefuseUsage(std::string_view program, std::string_view message) {
  const std::string line = std::string(program) + ": " + std::string(message) + " (see " + std::string(program) + " --help)\n";
  std::fputs(line.c_str(), stderr);
  return kExitUsage;
}

void UsageFailed(std::string_view program, std::string_view message) { platform::Halt(RefuseUsage(program, message)); }

std::string Quoted(std::string_view word) { return "'" + platform::VisibleText(word) + "'"; }

// The version is joined to its neighbours as adjacent literals, so SCRAWL_VERSION must expand to a
// quoted string.
std::string VersionText(std::string_view program) { return std::string(program) + " (Scrawlbox) " SCRAWL_VERSION "\n"; }

}  // namespace tooloptions
