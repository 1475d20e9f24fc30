// SPDX-License-Identifier: Apache-2.0
// Real ANSI art through ShowFile onto the local screen, compared cell by
// cell with the same file rendered by pyte, an independent terminal
// emulator; render_ansi.py lists the only differences allowed between a
// PC console and a VT terminal.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/base/caller.h"
#include "kit/bbs/show_file.h"
#include "platform/text/cp437.h"
#include "platform/screen/text_screen.h"
#include "support/kit_world.h"
#include "support/temp_dir.h"

namespace {

const std::string kArt = std::string(SCRAWL_TEST_DATA) + "/ansi/";
const std::string kRenderer = std::string(SCRAWL_TEST_DATA) + "/../kit/render_ansi.py";

std::vector<std::string> SplitRows(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    rows.push_back(text.substr(start, end - start));
  return rows;
}

// The rows pyte shows, as UTF-8; empty when the renderer could not run.
std::vector<std::string> PyteRows(const std::string& file) {
  std::string command = "/usr/bin/python3 '" + kRenderer + "' '" + file + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  if (pclose(pipe) != 0) return {};
  return SplitRows(out);
}

std::vector<std::string> LocalRows() {
  std::vector<std::string> rows;
  for (int r = 1; r <= platform::kScreenRows; ++r) {
    std::string row;
    for (int c = 1; c <= platform::kScreenCols; ++c) {
      char utf8[3];
      row.append(utf8, static_cast<size_t>(platform::Cp437ToUtf8(platform::Screen().At(c, r).ch, utf8)));
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

class ShowFileArt : public KitWorld, public ::testing::WithParamInterface<const char*> {
 protected:
  TempDir dir;
};

TEST_P(ShowFileArt, LocalScreenMatchesAnIndependentTerminal) {
  const std::string name = GetParam();
  std::filesystem::copy_file(kArt + name, dir.Path() + "/" + name);
  kit::CallerInfo.Ansi = 1;  // local mode: the sysop's screen alone

  kit::ShowFile(0, 0, 0, name, "");

  std::vector<std::string> expected = PyteRows(kArt + name);
  ASSERT_EQ(expected.size(), 25u) << "render_ansi.py with python3-pyte did not run";
  std::vector<std::string> shown = LocalRows();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(shown[r], expected[r]) << "row " << r + 1;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ShowFileArt,
                         ::testing::Values("enigma-MATRIX.ANS", "enigma-CFGNEWSC.ANS", "enigma-CCHANGE.ANS",
                                           "enigma-WFCFULLLOG.ANS", "enigma-WELCOME1.ANS", "edandd-ANSICRED.ANS",
                                           "edandd-INN.ANS", "edandd-SPELFIRE.ANS", "edandd-TOPSCORE.ANS",
                                           "edandd-INUSE.ASC"),
                         [](const auto& param) {
                           std::string n = param.param;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });
