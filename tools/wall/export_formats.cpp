// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/export_formats.h"

#include "ftn/ftn_state.h"
#include "tools/wall/wall_atom.h"
#include "tools/wall/wall_export.h"
#include "tools/wall/wall_page.h"
#include "tools/wall/wall_title.h"
#include "tools/wall/wall_tool_args.h"
#include "wall/wall_paths.h"

namespace walltool {
namespace {

void WriteText(const ExportJob& job, std::string& out) { ExportText(job.wall, job.chosen, CharsetOf(job.args), out); }

void WriteJson(const ExportJob& job, std::string& out) {
  // The state is looked up beside job.wallPath, the real wall, so an export through a link still
  // finds it.
  ExportJson(job.wall, job.chosen, ftn::LoadState(wall::BesideWall(job.wallPath, ftn::kStateName)), out);
}

void WriteAnsi(const ExportJob& job, std::string& out) {
  // Code page 437 unless --utf8 is given, the reverse of the text format, whose own option is
  // --cp437.
  const Charset charset = job.args.utf8 ? Charset::kUtf8 : Charset::kCp437;
  // A row count of 0 means none was given and becomes kCompactRows. Without --compact the count is
  // not read at all.
  if (job.args.compact)
    ExportCompactAnsi(job.wall, job.chosen, job.args.rows == 0 ? kCompactRows : static_cast<int>(job.args.rows),
                      charset, out);
  else
    ExportAnsi(job.wall, job.chosen, charset, out);
}

void WriteHtml(const ExportJob& job, std::string& out) {
  ExportHtml(job.wall, job.chosen, WallTitle(job.args.title, job.wallPath), job.args.fragment, out);
}

void WriteAtom(const ExportJob& job, std::string& out) {
  ExportAtom(job.wall, job.chosen, WallTitle(job.args.title, job.wallPath), job.wallPath, out);
}

// The order of the rows matters: the first is the default format, and names are listed in this
// order. The option bits must agree with what the row's writer reads from the arguments, since
// FormatsTaking answers from the bits alone.
constexpr ExportFormat kFormats[] = {
    {"text", kFormatCp437, "[--cp437]",
     "each entry as the reading screen shows it without colours, in UTF-8 (--cp437: as stored); the default",
     WriteText},
    {"json", 0, "", "an array of entries in UTF-8, for scripts and web pages", WriteJson},
    {"ans", kFormatUtf8 | kFormatCompact | kFormatRows, "[--utf8] [--compact [--rows N]]",
     "an ANSI screen in code page 437 for a BBS's logon sequence, in screens of 24 lines (--utf8: for a UTF-8 "
     "terminal); --compact: one line an entry, \"author: first line\", the newest that fit in N lines (23 by default)",
     WriteAnsi},
    {"html", kFormatTitle | kFormatFragment, "[--title TEXT] [--fragment]",
     "a web page for the BBS's site in the door's colours, titled with the BBS's name (or TEXT); --fragment: "
     "the entries alone, for a page of your own",
     WriteHtml},
    {"atom", kFormatTitle, "[--title TEXT]", "an Atom feed of the entries, newest first", WriteAtom},
};

// The first name gets nothing before it, the last " or ", those between ", ". So one name stands
// alone, two give "html or atom", and an empty list gives an empty text.
std::string Joined(const std::vector<std::string_view>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += std::string(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
  return text;
}

}  // namespace

// The table is constant and lives as long as the program, so this span and the pointers and
// references handed out below stay valid.
std::span<const ExportFormat> ExportFormats() { return kFormats; }

const ExportFormat* FindFormat(std::string_view name) {
  // The name must match exactly, case included: "HTML" finds nothing and the caller gets null.
  for (const ExportFormat& format : kFormats)
    if (format.name == name) return &format;
  return nullptr;
}

// Moving another row to the top changes the default, and the help text of the "text" row, which
// calls itself the default, must then change too.
const ExportFormat& DefaultFormat() { return kFormats[0]; }

std::string FormatNames(std::string_view separator) {
  std::vector<std::string_view> names;
  for (const ExportFormat& format : kFormats) names.push_back(format.name);
  // No separator asks for the list as prose; with "|" the result is "text|json|ans|html|atom".
  if (separator.empty()) return Joined(names);
  std::string text;
  for (std::string_view name : names) text += std::string(text.empty() ? "" : separator) + std::string(name);
  return text;
}

std::string FormatsTaking(FormatOption option) {
  std::vector<std::string_view> names;
  for (const ExportFormat& format : kFormats)
    if ((format.options & option) != 0) names.push_back(format.name);
  return Joined(names);
}

}  // namespace walltool
