// SPDX-License-Identifier: Apache-2.0
// The export formats, one row each: the name --format takes, the options
// of its own, the words --help says of it and the writer. Parsing, --help,
// the error texts and the tests read this table, so a new format is a row
// here and its writer.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "tools/wall/wall_target.h"

namespace walltool {

struct ToolArgs;

// The options that only some formats take.
enum FormatOption : unsigned {
  kFormatCp437 = 1u << 0,
  kFormatUtf8 = 1u << 1,
  kFormatCompact = 1u << 2,
  kFormatRows = 1u << 3,
  kFormatTitle = 1u << 4,
  kFormatFragment = 1u << 5,
};

// What a writer is given: the wall held open, the entries chosen, the
// command line and where the real wall is (for what lies beside it).
struct ExportJob {
  WallRecords& wall;
  const Chosen& chosen;
  const ToolArgs& args;
  const std::string& wallPath;
};

struct ExportFormat {
  std::string_view name;
  unsigned options;        // FormatOption bits
  std::string_view usage;  // its options as --help shows them
  std::string_view help;   // what it is, for --help
  void (*write)(const ExportJob& job, std::string& out);
};

std::span<const ExportFormat> ExportFormats();
// The format of that name; null for none.
const ExportFormat* FindFormat(std::string_view name);
// The format export writes without --format.
const ExportFormat& DefaultFormat();
// "text, json, ans, html or atom"; or with `separator` between each two.
std::string FormatNames(std::string_view separator = {});
// "text" or "html or atom": the formats that take the option.
std::string FormatsTaking(FormatOption option);

}  // namespace walltool
