// SPDX-License-Identifier: Apache-2.0
#include <errno.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "support/fake_world.h"
#include "support/temp_dir.h"

using platform::TextFile;
using Lines = std::vector<std::string>;

class TextFileTest : public FakeWorld {
 protected:
  // Every line of a file, each cut to `maxLength`.
  static Lines ReadAll(const std::string& name, size_t maxLength = SIZE_MAX) {
    TextFile file;
    EXPECT_TRUE(file.Open(name)) << name;
    Lines lines;
    std::string text;
    while (file.ReadLine(text, maxLength)) lines.push_back(text);
    return lines;
  }

  static Lines ReadBytesAsLines(std::string_view bytes, size_t maxLength = SIZE_MAX) {
    WriteBytes("text.txt", bytes);
    return ReadAll("text.txt", maxLength);
  }

  TempDir dir;
};

TEST_F(TextFileTest, EndsLinesAsDosTextIsRead) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"LF", "one\ntwo\n", {"one", "two"}},
      {"lone CR", "one\rtwo\r", {"one", "two"}},
      {"mixed", "one\r\ntwo\nthree\rfour\r\n", {"one", "two", "three", "four"}},
      {"no final line end", "one\r\ntwo", {"one", "two"}},
      {"empty lines", "one\n\n\r\n\rtwo\n", {"one", "", "", "", "two"}},
      {"CR CR LF", "one\r\r\ntwo", {"one", "", "two"}},
      {"LF CR", "one\n\rtwo", {"one", "", "two"}},
      {"^Z ends the file", "one\r\ntwo\x1aSAUCE00 title\r\nmore\r\n", {"one", "two"}},
      {"^Z after a line end", "one\r\n\x1a\r\n", {"one"}},
      {"^Z first", "\x1aone\r\n", {}},
      {"empty file", "", {}},
      {"only a line end", "\r\n", {""}},
      {"NUL and other control bytes stay", "a\0b\x1b[0m\x0c\r\n"s, {"a\0b\x1b[0m\x0c"s}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadBytesAsLines(c.bytes), c.lines) << c.what;
}

TEST_F(TextFileTest, LongLinesAreTakenWholeOrCutWithTheirRestSkipped) {
  const std::string line600(600, 'x');
  const std::string line5000(5000, 'y');  // longer than the read buffer
  const std::string bytes = line600 + "\r\n" + line5000 + "\nend";
  EXPECT_EQ(ReadBytesAsLines(bytes), (Lines{line600, line5000, "end"}));
  EXPECT_EQ(ReadBytesAsLines(bytes, 255), (Lines{std::string(255, 'x'), std::string(255, 'y'), "end"}));
}

TEST_F(TextFileTest, ALineEndsWhereverItsEndFallsInAMachineWord) {
  using namespace std::string_literals;
  // Bytes read eight at a time: each end, and bytes just above and below
  // the ends, at every place of a word.
  for (size_t at = 0; at < 18; ++at) {
    const std::string before = std::string(at, '\xb1') + "\x1b\x1c\x80\xff"s;
    for (const std::string& end : {"\r"s, "\n"s, "\x1a"s}) {
      const Lines lines = ReadBytesAsLines(before + end + "rest");
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0], before) << at;
      EXPECT_EQ(lines.size(), end == "\x1a" ? 1u : 2u) << at;
    }
    EXPECT_EQ(ReadBytesAsLines(before + "\x01\x19" + before), (Lines{before + "\x01\x19" + before})) << at;
  }
}

TEST_F(TextFileTest, ACrLfSplitByTheReadBufferIsOneLineEnd) {
  for (size_t before : {4094u, 4095u, 4096u}) {
    const std::string first(before, 'a');
    EXPECT_EQ(ReadBytesAsLines(first + "\r\nb\r\n"), (Lines{first, "b"})) << before;
  }
}

TEST_F(TextFileTest, ReadsRealScreensAndDropFiles) {
  const Lines screen = ReadAll(SCRAWL_TEST_DATA "/text_files/enigma-MATRIX.ANS");
  ASSERT_EQ(screen.size(), 24u);
  EXPECT_EQ(screen[4].size(), 288u);
  for (const std::string& shown : screen) EXPECT_EQ(shown.find("SAUCE"), std::string::npos);

  const Lines drop = ReadAll(SCRAWL_TEST_DATA "/text_files/spaceace-DOOR.SYS", 255);
  ASSERT_EQ(drop.size(), 55u);
  EXPECT_EQ(drop[0], "COM0:");
  EXPECT_EQ(drop[1], "38400");  // ended by CR LF
  EXPECT_EQ(drop[9], "BEAN ZILLA");
  EXPECT_EQ(drop[22], "");
  EXPECT_EQ(drop[30], "65535");
  EXPECT_EQ(drop[35], "Sysop");
}

TEST_F(TextFileTest, OpenFailsQuietlyOnWhatCannotBeRead) {
  std::filesystem::create_directory("screens");
  WriteBytes("scrawl.ans", "title");
  TextFile file;
  EXPECT_FALSE(file.Open(""));
  EXPECT_FALSE(file.Open("missing.ans"));
  EXPECT_FALSE(file.Open("SCREENS"));
  platform::SetFileFault([](platform::FileOp, const std::string&) { return EACCES; });
  EXPECT_FALSE(file.Open("scrawl.ans"));
  platform::SetFileFault({});
  EXPECT_TRUE(file.Open("SCRAWL.ANS"));
}

TEST_F(TextFileTest, OpenRegularRefusesWhatIsNoFileBeforeReadingIt) {
  ASSERT_EQ(mkfifo("dorinfo1.def", 0666), 0);
  std::filesystem::create_directory("door.sys");
  std::filesystem::create_symlink("/dev/zero", "endless.def");  // would feed zeros for ever
  WriteBytes("real.def", "BBS\r\n");
  std::filesystem::create_symlink("real.def", "linked.def");
  TextFile file;
  for (const char* name : {"DORINFO1.DEF", "door.sys", "endless.def"}) {
    SCOPED_TRACE(name);
    EXPECT_HALT(file.OpenRegular(name), 5);
  }
  EXPECT_FALSE(file.OpenRegular("missing.def"));
  EXPECT_TRUE(file.OpenRegular("linked.def"));
  std::string text;
  EXPECT_TRUE(file.ReadLine(text));
  EXPECT_EQ(text, "BBS");
}

TEST_F(TextFileTest, AReadErrorIsDiskReadError) {
  WriteBytes("door.sys", "COM1:\r\n");
  TextFile file;
  ASSERT_TRUE(file.Open("DOOR.SYS"));
  platform::SetFileFault([](platform::FileOp op, const std::string&) { return op == platform::FileOp::kRead ? EIO : 0; });
  std::string text;
  EXPECT_HALT(file.ReadLine(text), 100);
}
