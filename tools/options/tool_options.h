// SPDX-License-Identifier: Apache-2.0
// How the programs read their command lines: long options by getopt_long,
// in any order among the other words (the sysop's tools), and for all of
// them one style for what they will not take, one usage exit code and one
// version line.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tooloptions {

constexpr int kExitUsage = 64;

struct Option {
  const char* name;  // without the leading "--"
  bool takesValue;   // given as "--name VALUE" or "--name=VALUE"
  int id;            // what `take` is told
};

// Each option of the table met on the command line is given to `take` with
// its value (empty for one that takes none); the other words are returned
// in their order. An unknown option, a missing value or a value given to an
// option that takes none ends the program (UsageFailed).
std::vector<std::string> ParseOptions(int argc, const char* const* argv, std::span<const Option> options,
                                      std::string_view program,
                                      const std::function<void(int id, const std::string& value)>& take);

// Whether a word of the command line is "--NAME" (or the short form, when
// not 0): looked for before anything else, so that --help and --version
// answer whatever else was typed.
bool Asks(int argc, const char* const* argv, std::string_view name, char shortName = 0);

// "PROGRAM: MESSAGE (see PROGRAM --help)" on standard error; returns
// kExitUsage, for a program that ends by returning it from main.
int RefuseUsage(std::string_view program, std::string_view message);
// The same line, then exit 64.
[[noreturn]] void UsageFailed(std::string_view program, std::string_view message);
// A word the sysop typed, quoted and with its control characters made
// visible, for a message.
std::string Quoted(std::string_view word);
// "PROGRAM (Scrawlbox) VERSION", the answer of every program of the
// package to --version, with its line end.
std::string VersionText(std::string_view program);

}  // namespace tooloptions
