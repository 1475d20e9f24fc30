// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_tool_args.h"

#include <string_view>

#include "tools/options/tool_options.h"
#include "tools/wall/wall_tool_exit.h"

namespace walltool {
namespace {

using tooloptions::Quoted;

constexpr unsigned Bit(Command c) { return 1u << static_cast<unsigned>(c); }
constexpr unsigned kAnyCommand = ~0u;

// The words a command takes after its name.
enum class Words { kNone, kOneNumber, kNumbers, kFtnAction };

struct CommandRule {
  std::string_view name;
  Command command;
  Words words;
};
constexpr CommandRule kCommands[] = {
    {"list", Command::kList, Words::kNone},     {"show", Command::kShow, Words::kOneNumber},
    {"erase", Command::kErase, Words::kNumbers}, {"export", Command::kExport, Words::kNone},
    {"check", Command::kCheck, Words::kNone},   {"ftn", Command::kFtn, Words::kFtnAction},
    {"tidy", Command::kTidy, Words::kNone},
};

enum OptionId {
  kOptWall = 1000, kOptFtn, kOptAll, kOptRepair, kOptCp437, kOptFormat, kOptLast, kOptCompact, kOptRows, kOptKeep,
  kOptMarkOnly, kOptFromStart, kOptUtf8, kOptTitle, kOptFragment, kOptOutput, kOptFollow,
};

// Each option, the commands it goes with (and, for export, the formats
// that take it: 0 for every format), and what is said when it is given to
// another: a word or option that belongs elsewhere is refused rather than
// ignored. Without a text of its own, that is said from the commands and
// the format table.
struct OptionRule {
  tooloptions::Option option;
  unsigned commands;
  unsigned formats;
  const char* goesWith;
};
constexpr unsigned kExportOnly = Bit(Command::kExport);
constexpr OptionRule kOptions[] = {
    {{"wall", true, kOptWall}, kAnyCommand, 0, nullptr},
    {{"ftn", true, kOptFtn}, Bit(Command::kFtn), 0, nullptr},
    {{"from-start", false, kOptFromStart}, Bit(Command::kFtn), 0, "--from-start goes with ftn import"},
    {{"all", false, kOptAll}, Bit(Command::kList), 0, nullptr},
    {{"repair", false, kOptRepair}, Bit(Command::kCheck), 0, nullptr},
    {{"cp437", false, kOptCp437}, Bit(Command::kList) | Bit(Command::kShow) | kExportOnly, kFormatCp437, nullptr},
    {{"format", true, kOptFormat}, kExportOnly, 0, nullptr},
    {{"last", true, kOptLast}, kExportOnly, 0, nullptr},
    {{"compact", false, kOptCompact}, kExportOnly, kFormatCompact, nullptr},
    {{"keep", true, kOptKeep}, Bit(Command::kTidy), 0, nullptr},
    {{"mark-only", false, kOptMarkOnly}, Bit(Command::kErase), 0, nullptr},
    {{"rows", true, kOptRows}, kExportOnly, kFormatRows, "--rows goes with export --format ans --compact"},
    {{"utf8", false, kOptUtf8}, kExportOnly, kFormatUtf8, nullptr},
    {{"title", true, kOptTitle}, kExportOnly, kFormatTitle, nullptr},
    {{"fragment", false, kOptFragment}, kExportOnly, kFormatFragment, nullptr},
    {{"output", true, kOptOutput}, kExportOnly, 0, nullptr},
    {{"follow", false, kOptFollow}, kExportOnly, 0, "--follow goes with export --output FILE"},
};
// The most lines --rows takes: more than any terminal has.
constexpr uint32_t kMostRows = 1000;

void TakeOption(ToolArgs& args, int id, const std::string& value) {
  switch (id) {
    case kOptWall:
      if (value.empty()) UsageFailed("--wall needs a path");
      args.wall = value;
      break;
    case kOptFtn:
      if (value.empty()) UsageFailed("--ftn needs a file");
      args.ftnFile = value;
      break;
    case kOptAll: args.all = true; break;
    case kOptRepair: args.repair = true; break;
    case kOptCp437: args.cp437 = true; break;
    case kOptFormat:
      args.format = FindFormat(value);
      if (args.format == nullptr) UsageFailed("--format is " + FormatNames() + ", not " + Quoted(value));
      break;
    case kOptLast:
      if (!ParseCount(value, args.last)) UsageFailed("--last takes a number of entries from 1 up, not " + Quoted(value));
      break;
    case kOptCompact: args.compact = true; break;
    case kOptMarkOnly: args.markOnly = true; break;
    case kOptFromStart: args.fromStart = true; break;
    case kOptKeep:
      if (!ParseCount(value, args.keep)) UsageFailed("--keep takes a number of entries from 1 up, not " + Quoted(value));
      break;
    case kOptRows:
      if (!ParseCount(value, args.rows) || args.rows > kMostRows)
        UsageFailed("--rows takes a number of lines from 1 to " + std::to_string(kMostRows) + ", not " + Quoted(value));
      break;
    case kOptUtf8: args.utf8 = true; break;
    case kOptTitle:
      if (value.empty()) UsageFailed("--title needs a text");
      args.title = value;
      break;
    case kOptFragment: args.fragment = true; break;
    case kOptOutput:
      if (value.empty()) UsageFailed("--output needs a file");
      args.output = value;
      break;
    case kOptFollow: args.follow = true; break;
  }
}

const CommandRule& FindCommand(const std::string& word) {
  for (const CommandRule& c : kCommands)
    if (word == c.name) return c;
  UsageFailed("unknown command " + Quoted(word));
}

std::string CommandNames() {
  std::string names;
  for (size_t i = 0; i < std::size(kCommands); ++i)
    names += std::string(i == 0 ? "" : i + 1 == std::size(kCommands) ? " or " : ", ") + std::string(kCommands[i].name);
  return names;
}

// "--cp437 goes with list, show and export --format text".
std::string GoesWith(const OptionRule& rule) {
  if (rule.goesWith != nullptr) return rule.goesWith;
  std::vector<std::string> where;
  for (const CommandRule& c : kCommands)
    if ((rule.commands & Bit(c.command)) != 0) where.emplace_back(c.name);
  if (rule.formats != 0) where.back() += " --format " + FormatsTaking(static_cast<FormatOption>(rule.formats));
  std::string text = std::string("--") + rule.option.name + " goes with ";
  for (size_t i = 0; i < where.size(); ++i) text += (i == 0 ? "" : i + 1 == where.size() ? " and " : ", ") + where[i];
  return text;
}

void TakeWords(ToolArgs& args, Words kind, const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (kind == Words::kOneNumber || kind == Words::kNumbers) {
      uint32_t number = 0;
      if (!ParseCount(word, number)) UsageFailed("not an entry number: " + Quoted(word));
      args.numbers.push_back(number);
    } else if (kind == Words::kFtnAction && args.ftnAction == FtnAction::kNone) {
      if (word == "export")
        args.ftnAction = FtnAction::kExport;
      else if (word == "import")
        args.ftnAction = FtnAction::kImport;
      else
        UsageFailed("ftn takes export or import, not " + Quoted(word));
    } else {
      UsageFailed("unexpected argument " + Quoted(word));
    }
  }
  if (kind == Words::kOneNumber && args.numbers.size() != 1) UsageFailed("show takes one entry number");
  if (kind == Words::kNumbers && args.numbers.empty()) UsageFailed("erase takes one entry number or more");
  if (kind == Words::kFtnAction && args.ftnAction == FtnAction::kNone) UsageFailed("ftn takes export or import");
  if (args.fromStart && args.ftnAction != FtnAction::kImport) UsageFailed("--from-start goes with ftn import");
}

}  // namespace

bool ParseCount(const std::string& text, uint32_t& value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  if (n == 0 || n > UINT32_MAX) return false;
  value = static_cast<uint32_t>(n);
  return true;
}

ToolArgs ParseToolArgs(int argc, const char* const* argv) {
  ToolArgs args;
  if (tooloptions::Asks(argc, argv, "help", 'h')) return args;
  if (tooloptions::Asks(argc, argv, "version")) {
    args.command = Command::kVersion;
    return args;
  }
  std::vector<tooloptions::Option> table;
  for (const OptionRule& rule : kOptions) table.push_back(rule.option);
  std::vector<const OptionRule*> given;
  std::vector<std::string> words =
      tooloptions::ParseOptions(argc, argv, table, kProgram, [&](int id, const std::string& value) {
        for (const OptionRule& rule : kOptions)
          if (rule.option.id == id) given.push_back(&rule);
        TakeOption(args, id, value);
      });
  if (words.empty()) UsageFailed("no command given: " + CommandNames());
  const CommandRule& command = FindCommand(words.front());
  args.command = command.command;
  TakeWords(args, command.words, std::vector<std::string>(words.begin() + 1, words.end()));
  for (const OptionRule* rule : given) {
    const bool byFormat = args.command == Command::kExport && rule->formats != 0;
    if ((rule->commands & Bit(args.command)) == 0 || (byFormat && (args.format->options & rule->formats) == 0))
      UsageFailed(GoesWith(*rule));
  }
  if (args.rows != 0 && !args.compact) UsageFailed("--rows goes with export --format ans --compact");
  if (args.follow && args.output.empty()) UsageFailed("--follow goes with export --output FILE");
  return args;
}

}  // namespace walltool
