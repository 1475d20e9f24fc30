// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "kit/base/caller.h"
#include "kit/term/console.h"
#include "kit/term/input.h"
#include "kit/term/status.h"
#include "platform/keyboard/keyboard.h"
#include "support/kit_world.h"

namespace key = platform::key;

// A remote caller without ANSI, so that what the caller sees is the text
// itself; the keys come from the local keyboard.
class InputTest : public KitWorld {
 protected:
  void SetUp() override {
    KitWorld::SetUp();
    RemoteCaller(false);
  }
  static std::string Erased(size_t positions) {
    std::string text;
    for (size_t i = 0; i < positions; ++i) text += "\b \b";
    return text;
  }
};

TEST_F(InputTest, InputLineRingsAtTheMaximumAndTakesOneMoreAfterAnErase) {
  keys.Type("abcdefghi\bj\r");
  EXPECT_EQ(kit::InputLine(0, 8), "abcdefgj");
  EXPECT_EQ(line.sent, "abcdefgh\a" + Erased(1) + "j\r\n");
}

TEST_F(InputTest, InputLineIgnoresTabCtrlOAndEscapeButTakesWhatFollowsEscape) {
  keys.Type("a\t");
  keys.Push(platform::KeyCodeOf(15));
  keys.Push(key::kEsc);
  keys.Type("[Ab\r");
  EXPECT_EQ(kit::InputLine(0, 20), "a[Ab");
  EXPECT_EQ(line.sent, "a[Ab\r\n");
}

// Every key code through both line inputs: only the printable characters
// 32-126 become part of a line, and with QV_8BIT=ON the
// glyphs 128-254 too; the editing keys keep their meaning and every other
// code is dropped without echo.
TEST_F(InputTest, OnlyPrintableCharactersAreTaken) {
  for (int codeAndMode = 0; codeAndMode < 512; ++codeAndMode) {
    const int code = codeAndMode % 256;
    const bool eightBit = codeAndMode >= 256;
    kit::ResetInput(eightBit);
    SCOPED_TRACE("code " + std::to_string(code) + (eightBit ? " with QV_8BIT" : ""));
    const char c = static_cast<char>(code);
    const bool printable = (code >= 32 && code <= 126) || (eightBit && code >= 128 && code <= 254);
    const std::string shown = printable ? std::string(1, c) : "";
    if (code == 13) continue;
    line.sent.clear();
    line.CallerSends(std::string("<") + c + ">\r");
    const bool erases = code == 8 || code == 16 || code == 127;
    EXPECT_EQ(kit::InputLine(0, 20), erases ? ">" : "<" + shown + ">");
    EXPECT_EQ(line.sent, erases ? "<" + Erased(1) + ">\r\n" : "<" + shown + ">\r\n");

    line.sent.clear();
    line.CallerSends(std::string("<") + c + ">\r");
    std::string wrapped = kit::InputWrapped(75, 2, platform::kWhite);
    if (code == 9)
      EXPECT_EQ(wrapped, "<  >");
    else if (erases || code == 15)
      EXPECT_EQ(wrapped, ">");
    else
      EXPECT_EQ(wrapped, "<" + shown + ">");
  }
}

// What a hostile caller types to reach other callers' terminals: a title
// change ended by BEL, a cursor-position query whose answer the reader's
// terminal would type back, a form feed and line feeds to draw a fake
// prompt. The line keeps only the harmless printable rest.
TEST_F(InputTest, ControlSequencesTypedByACallerLeaveOnlyPlainText) {
  const std::string attack = "a\x1b]0;owned\x07" "b\x1b[6nc\x0c\x0b\x0a" "Login:\x1d\x1e\x1f" "d\r";
  const std::string kept = "a]0;ownedb[6ncLogin:d";
  line.CallerSends(attack);
  EXPECT_EQ(kit::InputLine(0, 80), kept);
  line.CallerSends(attack);
  EXPECT_EQ(kit::InputWrapped(75, 5, platform::kWhite), kept);
  for (char c : line.sent) EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == '\r' || c == '\n') << int(c);
}

TEST_F(InputTest, InputLineInModeOneRaisesLettersOnly) {
  keys.Type("ab1,c\r");
  EXPECT_EQ(kit::InputLine(1, 20), "AB1,C");
  EXPECT_EQ(line.sent, "AB1,C\r\n");
  // ASCII letters only: code page 437's accented ones stay as typed.
  kit::ResetInput(true);
  keys.Type("caf\x82\r");
  EXPECT_EQ(kit::InputLine(1, 20), "CAF\x82");
}

TEST_F(InputTest, EnterAtOnceAndEraseOnAnEmptyLineSendNothingButTheLineEnd) {
  keys.Type("\b\x7f\r");
  EXPECT_EQ(kit::InputLine(0, 10), "");
  keys.Type("\b\r");
  EXPECT_EQ(kit::InputWrapped(75, 5, platform::kWhite), "");
  EXPECT_EQ(line.sent, "\r\n\r\n");
}

TEST_F(InputTest, InputLineEchoesInTheCurrentColoursAndRedrawsTheStatusLine) {
  kit::CallerInfo.Ansi = 1;
  kit::Console.statusOn = true;
  kit::StatusLine.top[1] = "status";
  kit::ShowText(platform::Colour{platform::kYellow, platform::kRed}, ">");
  keys.Type("x\r");
  EXPECT_EQ(kit::InputLine(0, 10), "x");
  EXPECT_EQ(line.sent, "\x1b[0;1;33;41m>x\r\n");
  EXPECT_EQ(Text(2, 24, 6), "status");
}

TEST_F(InputTest, AWrapCarriesTheWordAfterTheLastSpace) {
  // The last space in column 70, then the 76th character.
  std::string typed = std::string(69, 'a') + " bcdef" + "g";
  keys.Type(typed);
  std::string first = kit::InputWrapped(75, 5, platform::kWhite);
  EXPECT_EQ(first, std::string(69, 'a') + " ");
  EXPECT_EQ(kit::WrapCarry(), "bcdefg");
  EXPECT_EQ(line.sent, std::string(69, 'a') + " bcdef" + Erased(6) + "\r\n");
  EXPECT_EQ(Row(1), std::string(69, 'a'));

  line.sent.clear();
  keys.Type("h\r");
  EXPECT_EQ(kit::InputWrapped(75, 5, platform::kWhite), "bcdefgh");
  EXPECT_EQ(line.sent, "bcdefgh\r\n");
  EXPECT_TRUE(kit::WrapCarry().empty());
}

TEST_F(InputTest, ARunWithoutASpaceKeepsAll76CharactersAndTheNextLineStartsEmpty) {
  keys.Type(std::string(76, 'x'));
  EXPECT_EQ(kit::InputWrapped(75, 5, platform::kWhite), std::string(76, 'x'));
  EXPECT_EQ(line.sent, std::string(76, 'x') + "\r\n");
  EXPECT_TRUE(kit::WrapCarry().empty());
  keys.Type("\r");
  EXPECT_EQ(kit::InputWrapped(75, 5, platform::kWhite), "");
}

TEST_F(InputTest, ASpaceInColumnOneDoesNotCount) {
  keys.Type(" " + std::string(75, 'x'));
  EXPECT_EQ(kit::InputWrapped(75, 5, platform::kWhite), " " + std::string(75, 'x'));
  EXPECT_TRUE(kit::WrapCarry().empty());
}

TEST_F(InputTest, ACarriedWordKeepsOnlyItsFirst35Characters) {
  std::string word = std::string(73, 'b') + "c";
  keys.Type("a " + word);
  EXPECT_EQ(kit::InputWrapped(75, 5, platform::kWhite), "a ");
  EXPECT_EQ(kit::WrapCarry(), word.substr(0, 35));
  EXPECT_TRUE(line.sent.ends_with(Erased(74) + "\r\n"));
}

TEST_F(InputTest, TabFillsOnlyTheFreeColumns) {
  keys.Type(std::string(72, 'a') + "\t\r");
  EXPECT_EQ(kit::InputWrapped(75, 5, platform::kWhite), std::string(72, 'a') + "   ");
  EXPECT_EQ(line.sent, std::string(72, 'a') + "   \r\n");
}

TEST_F(InputTest, InputWrappedErasesWithCtrlOAndIntoTheCarriedWord) {
  keys.Type("a word");
  EXPECT_EQ(kit::InputWrapped(5, 5, platform::kWhite), "a ");
  ASSERT_EQ(kit::WrapCarry(), "word");
  line.sent.clear();
  keys.Push(platform::KeyCodeOf(15));
  keys.Type("\x10\b!\r");
  EXPECT_EQ(kit::InputWrapped(75, 5, platform::kWhite), "w!");
  EXPECT_EQ(line.sent, "word" + Erased(3) + "!\r\n");
}

TEST_F(InputTest, InputWrappedShowsItsTextInTheGivenColour) {
  kit::CallerInfo.Ansi = 1;
  keys.Type("a\t\r");
  EXPECT_EQ(kit::InputWrapped(75, 2, platform::kLightGreen), "a  ");
  EXPECT_EQ(line.sent, "\x1b[0;1;32;40ma  \r\n");
}

TEST_F(InputTest, AskYesNoTakesLowerCaseAndErasesThePromptAndAnswer) {
  const std::string prompt = "Do you want to keep this entry (Y/N)?";  // 37
  ASSERT_EQ(prompt.size(), 37u);
  keys.Type("xqy");
  EXPECT_EQ(kit::AskYesNo(prompt, platform::kYellow), 'Y');
  EXPECT_EQ(line.sent, prompt + "Y" + Erased(38));
  keys.Type("n");
  EXPECT_EQ(kit::AskYesNo("Sign?", platform::kYellow), 'N');
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(InputTest, PressAnyKeyWaitsPastASysopKey) {
  kit::SetStatusInfo();
  keys.Push(key::kF1 + 0x0400);  // F5
  keys.Type(" ");
  kit::PressAnyKey("[more]", platform::kLightGrey);
  EXPECT_EQ(kit::StatusLine.page, 5);
  EXPECT_TRUE(keys.Empty());
  EXPECT_EQ(line.sent, "[more]" + Erased(6));
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}
