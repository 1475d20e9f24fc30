// SPDX-License-Identifier: Apache-2.0
#include "door/wall_search.h"

#include <gtest/gtest.h>

#include "wall_world.h"

class WallSearchTest : public WallWorld {
 protected:
  void SetUp() override {
    WallWorld::SetUp();
    RemoteCaller(false);
  }
};

TEST_F(WallSearchTest, EntryFitsBySearchMode) {
  wall::WallEntry entry = Entry("Hello there, World", "Mary-Ann Smith", "3/7/94");
  entry.Lines[2] = "the GRAFFITI stays";
  entry.Lines[5] = "after an empty line";  // a damaged record: still searched
  entry.Lines[7] = "Caf\x82 \x81" "ber";  // "Café über" in code page 437, as QV_8BIT lets callers type
  struct Case {
    wall::SearchMode mode;
    const char* text;
    bool fits;
  } cases[] = {
      {wall::SearchMode::kDate, "3/7/94", true},
      {wall::SearchMode::kDate, "03/07/94", true},
      {wall::SearchMode::kDate, "", false},
      {wall::SearchMode::kAuthor, "MARY-ANN SMITH", true},
      {wall::SearchMode::kAuthor, "mary-ann smith", true},
      {wall::SearchMode::kAuthor, "MARY-ANN", false},  // the whole author or nothing
      {wall::SearchMode::kAuthor, "", false},
      {wall::SearchMode::kText, "WORLD", true},
      {wall::SearchMode::kText, "RAFF", true},       // inside a longer word
      {wall::SearchMode::kText, "EMPTY LINE", true},
      {wall::SearchMode::kText, "THERE, W", true},
      {wall::SearchMode::kText, "world", false},     // the line is raised, the search text is not
      {wall::SearchMode::kText, "MARY", false},      // authors are not text
      {wall::SearchMode::kText, "", false},          // an empty text occurs nowhere
      {wall::SearchMode::kText, "CAF\x82 \x81" "BER", true},  // ASCII raised, the rest as it is
      {wall::SearchMode::kText, "CAF\x90", false},        // É is not é: only ASCII has a case here
  };
  for (const Case& c : cases)
    EXPECT_EQ(wall::EntryFits(entry, c.mode, c.text), c.fits) << static_cast<int>(c.mode) << " '" << c.text << "'";
}

// The prompt asks for MM/DD/YY and the door stores 1/4/27: the day is
// found either way, and a text that is no date finds nothing.
TEST_F(WallSearchTest, ADateIsFoundWithOrWithoutLeadingZeros) {
  const wall::WallEntry entry = Entry("x", "JOHN SMITH", "1/4/27");
  const wall::WallEntry december = Entry("x", "JOHN SMITH", "12/31/26");
  struct Case {
    const char* text;
    bool fits;
  } cases[] = {
      {"01/04/27", true}, {"1/4/27", true},   {"1/04/27", true},   {"01/4/27", true},
      {"13/01/27", false}, {"1-4-27", false}, {"1/4/2027", false}, {"1/4/7", false},
      {"1/4/27 ", false},  {"1/4", false},    {"001/4/27", false}, {"4/1/27", false},
      {"0/4/27", false},   {"1/0/27", false}, {"1/32/27", false},  {"/4/27", false},
  };
  for (const Case& c : cases) EXPECT_EQ(wall::EntryFits(entry, wall::SearchMode::kDate, c.text), c.fits) << c.text;
  EXPECT_TRUE(wall::EntryFits(december, wall::SearchMode::kDate, "12/31/26"));
  EXPECT_FALSE(wall::EntryFits(december, wall::SearchMode::kDate, "1/4/27"));
  // A stored date of another form is still found by its very characters.
  EXPECT_TRUE(wall::EntryFits(Entry("x", "JOHN SMITH", "27-01-04"), wall::SearchMode::kDate, "27-01-04"));
}

TEST_F(WallSearchTest, AnonymousAndErasedEntriesAreFoundByTheirAuthor) {
  EXPECT_TRUE(wall::EntryFits(Entry("x", "ANONYMOUS"), wall::SearchMode::kAuthor, "ANONYMOUS"));
  EXPECT_TRUE(wall::EntryFits(Entry("x", "<KILL>"), wall::SearchMode::kAuthor, "<KILL>"));
}

TEST_F(WallSearchTest, ADamagedLengthByteIsReadOnlyToTheFieldsEnd) {
  wall::WallEntry entry = Entry("");
  std::memset(entry.Lines[0].chars, 'A', sizeof entry.Lines[0].chars);
  entry.Lines[0].length = 255;
  entry.Lines[1] = "NEXT";
  EXPECT_FALSE(wall::EntryFits(entry, wall::SearchMode::kText, "ANEXT")) << "line 1 does not run on into line 2";
  EXPECT_TRUE(wall::EntryFits(entry, wall::SearchMode::kText, std::string(75, 'A')));
}

TEST_F(WallSearchTest, AskSearchModeIgnoresOtherKeysAndAsksForTheText) {
  struct Case {
    const char* keys;
    wall::SearchMode mode;
    const char* prompt;
    const char* text;
  } cases[] = {
      {"x?d03/07/94X\r", wall::SearchMode::kDate, "Enter the date you wish to search for: (MM/DD/YY)", "03/07/94"},
      {"aJohn Smith\r", wall::SearchMode::kAuthor, "Enter the name of the user whose entries you are looking for:",
       "JOHN SMITH"},
      {"Tw0rd\r", wall::SearchMode::kText, "Enter the text you want to find in entries:", "W0RD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    line.sent.clear();
    keys.Type(c.keys);
    std::string text;
    EXPECT_EQ(door::AskSearchMode(text), c.mode);
    EXPECT_EQ(text, c.text);
    std::string echo = c.mode == wall::SearchMode::kDate ? "03/07/94\a" : c.text;
    EXPECT_EQ(line.sent, std::string("Enter your preferred search mode:\r\n"
                                     "---------------------------------\r\n"
                                     "(D)ate  (A)uthor  (T)ext\r\n\r\n") +
                             c.prompt + "\r\n\r\n" + echo + "\r\n");
  }
}

TEST_F(WallSearchTest, AskSearchModeInColourForAnAnsiCaller) {
  kit::CallerInfo.Ansi = 1;
  keys.Type("t\r");
  std::string text;
  door::AskSearchMode(text);
  EXPECT_EQ(line.sent.substr(0, 14), "\x1b[0;1;32;40mEn") << "10 on 0";
  EXPECT_NE(line.sent.find("\x1b[0;1;37;40m---"), std::string::npos) << "15 on 0";
  EXPECT_NE(line.sent.find("\x1b[0;1;34;40m(D)ate  (A)uthor  (T)ext"), std::string::npos) << "9 on 0";
  EXPECT_NE(line.sent.find("\x1b[0;0;37;40mEnter the text"), std::string::npos) << "7 on 0";
}
