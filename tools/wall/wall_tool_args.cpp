#include "tools/wall/wall_tool_args.h"

#include <string_view>

#include "platform/shown_text.h"
#include "tools/wall/wall_tool_exit.h"

namespace walltool {
namespace {

struct CommandName {
  std::string_view name;
  Command command;
};
constexpr CommandName kCommands[] = {
    {"list", Command::kList},     {"show", Command::kShow},   {"erase", Command::kErase},
    {"export", Command::kExport}, {"check", Command::kCheck}, {"ftn", Command::kFtn},
};

std::string Quoted(std::string_view text) { return "'" + platform::VisibleText(text) + "'"; }

// What each command may be given; a word or option that belongs to another
// command is refused rather than ignored.
void CheckFits(const ToolArgs& args, bool formatGiven, bool lastGiven) {
  const Command c = args.command;
  if (args.all && c != Command::kList) UsageFailed("--all goes with list");
  if (args.repair && c != Command::kCheck) UsageFailed("--repair goes with check");
  if ((formatGiven || lastGiven) && c != Command::kExport)
    UsageFailed(std::string(formatGiven ? "--format" : "--last") + " goes with export");
  if (args.cp437 && !(c == Command::kList || c == Command::kShow ||
                      (c == Command::kExport && args.format == ExportFormat::kText)))
    UsageFailed("--cp437 goes with list, show and export --format text");
  if (!args.ftnFile.empty() && c != Command::kFtn) UsageFailed("--ftn goes with ftn");
  if (c == Command::kFtn && args.ftnAction == FtnAction::kNone) UsageFailed("ftn takes export or import");
  if (c == Command::kShow && args.numbers.size() != 1) UsageFailed("show takes one entry number");
  if (c == Command::kErase && args.numbers.empty()) UsageFailed("erase takes one entry number or more");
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
  bool haveCommand = false, formatGiven = false, lastGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--help" || word == "-h") {
      args.command = Command::kHelp;
      return args;
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    std::string value;
    bool inlineValue = false;
    if (word.rfind("--", 0) == 0 && word.find('=') != std::string::npos) {
      value = word.substr(word.find('=') + 1);
      word = word.substr(0, word.find('='));
      inlineValue = true;
    }
    auto takeValue = [&]() {
      if (inlineValue) return value;
      if (i + 1 >= argc) UsageFailed(word + " needs a value");
      return std::string(argv[++i]);
    };
    auto noValue = [&]() {
      if (inlineValue) UsageFailed(word + " takes no value");
    };
    if (word == "--wall") {
      args.wall = takeValue();
      if (args.wall.empty()) UsageFailed("--wall needs a path");
    } else if (word == "--ftn") {
      args.ftnFile = takeValue();
      if (args.ftnFile.empty()) UsageFailed("--ftn needs a file");
    } else if (word == "--all") {
      noValue();
      args.all = true;
    } else if (word == "--repair") {
      noValue();
      args.repair = true;
    } else if (word == "--cp437") {
      noValue();
      args.cp437 = true;
    } else if (word == "--format") {
      std::string format = takeValue();
      formatGiven = true;
      if (format == "text")
        args.format = ExportFormat::kText;
      else if (format == "json")
        args.format = ExportFormat::kJson;
      else if (format == "ans")
        args.format = ExportFormat::kAns;
      else
        UsageFailed("--format is text, json or ans, not " + Quoted(format));
    } else if (word == "--last") {
      std::string count = takeValue();
      lastGiven = true;
      if (!ParseCount(count, args.last)) UsageFailed("--last takes a number of entries from 1 up, not " + Quoted(count));
    } else if (word.size() > 1 && word[0] == '-') {
      UsageFailed("unknown option " + Quoted(word));
    } else if (!haveCommand) {
      bool known = false;
      for (const CommandName& c : kCommands)
        if (word == c.name) {
          args.command = c.command;
          known = true;
        }
      if (!known) UsageFailed("unknown command " + Quoted(word));
      haveCommand = true;
    } else if (args.command == Command::kShow || args.command == Command::kErase) {
      uint32_t number = 0;
      if (!ParseCount(word, number)) UsageFailed("not an entry number: " + Quoted(word));
      args.numbers.push_back(number);
    } else if (args.command == Command::kFtn && args.ftnAction == FtnAction::kNone) {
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
  if (!haveCommand) UsageFailed("no command given: list, show, erase, export, check or ftn");
  CheckFits(args, formatGiven, lastGiven);
  return args;
}

}  // namespace walltool
