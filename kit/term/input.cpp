// SPDX-License-Identifier: Apache-2.0
#include "kit/term/input.h"

#include "kit/term/console.h"
#include "kit/term/status.h"
#include "kit/term/text_routines.h"
#include "kit/term/watch.h"
#include "kit/term/word_wrap.h"
#include "platform/text/pstring.h"
#include "platform/text/shown_text.h"

namespace kit {

namespace {

platform::PString<35> wrapCarry;
bool eightBitInput = false;

constexpr uint8_t kEnter = 13;
constexpr uint8_t kTab = 9;
constexpr uint8_t kCtrlO = 15;
// The widest line that still leaves room for the wrapping character.
constexpr uint8_t kMaxWrapWidth = 254;

// Keys that erase the last character in both line inputs; InputWrapped
// also takes Ctrl-O.
bool IsErase(uint8_t c) { return c == 8 || c == 16 || c == 127; }

// Printable characters only: a control character kept in a line would act
// on the terminal of every caller who later reads it. Everything else is
// ignored, ESC included, so that a remote cursor key's later characters
// arrive as plain text. With eightBitInput the glyphs above ASCII count
// too, but for 255, which shows as a blank and is the telnet escape.
bool IsLineChar(uint8_t c) { return (c >= 32 && c <= 126) || (eightBitInput && c >= 128 && c <= 254); }

std::string_view OneChar(const char& c) { return std::string_view(&c, 1); }

void ShowCurrent(std::string_view text) { ShowText(Console.colour, text); }

void EraseBackTimes(size_t count) {
  for (size_t i = 0; i < count; ++i) EraseBack(' ');
}

// The end of every line input: the status line catches up with it.
void RefreshStatus() {
  if (Console.statusOn) ShowStatus();
}

// InputWrapped's steps. Each character is shown as it is taken.

void TakeLastCarry(std::string& line, platform::Colour colour) {
  line = wrapCarry.View();
  ShowText(colour, line);
}

void EraseLast(std::string& line) {
  if (line.empty()) return;
  EraseBack(' ');
  line.pop_back();
}

void TypeTab(std::string& line, uint8_t tabSize, uint8_t width, platform::Colour colour) {
  for (uint8_t i = 0; i < tabSize && line.size() < width; ++i) {
    ShowText(colour, " ");
    line.push_back(' ');
  }
}

// The character that runs the line past its width: the unfinished word,
// already shown, is taken back from the screen with the blank before it,
// and waits in wrapCarry for the next line. The new character is shown only
// where the line stays whole.
void Wrap(std::string& line, char ch, uint8_t width, platform::Colour colour) {
  line.push_back(ch);
  const WordWrap wrap = WrapWord(line, width);
  if (wrap.carried.empty()) {
    ShowText(colour, OneChar(ch));
    wrapCarry = "";
  } else {
    wrapCarry = wrap.carried;
    EraseBackTimes(wrap.carried.size());
    line.resize(wrap.kept.size());
  }
  NewLine();
}

}  // namespace

std::string InputLine(uint8_t mode, uint8_t maxLength) {
  std::string line;
  line.reserve(kTextCapacity);  // so that no key allocates
  for (;;) {
    uint8_t c = static_cast<uint8_t>(GetKey());
    if (c == kEnter) break;
    if (IsErase(c)) {
      if (!line.empty()) {
        line.pop_back();
        EraseBack(' ');
      }
    } else if (IsLineChar(c)) {
      if (mode == 1) c = static_cast<uint8_t>(platform::UpCase(static_cast<char>(c)));
      const char ch = static_cast<char>(c);
      if (line.size() >= maxLength) {
        ShowCurrent("\a");
      } else {
        line.push_back(ch);
        ShowCurrent(OneChar(ch));
      }
    }
  }
  NewLine();
  RefreshStatus();
  return line;
}

std::string InputWrapped(uint8_t width, uint8_t tabSize, platform::Colour colour) {
  if (width > kMaxWrapWidth) width = kMaxWrapWidth;
  std::string line;
  line.reserve(kTextCapacity + 1);
  TakeLastCarry(line, colour);
  for (;;) {
    uint8_t c = static_cast<uint8_t>(GetKey());
    if (c == kEnter) {
      NewLine();
      wrapCarry = "";
      break;
    }
    if (IsErase(c) || c == kCtrlO) {
      EraseLast(line);
    } else if (c == kTab) {
      TypeTab(line, tabSize, width, colour);
    } else if (IsLineChar(c)) {
      const char ch = static_cast<char>(c);
      if (line.size() >= width) {
        Wrap(line, ch, width, colour);
        break;
      }
      ShowText(colour, OneChar(ch));
      line.push_back(ch);
    }
  }
  RefreshStatus();
  return line;
}

char AskYesNo(std::string_view prompt, platform::Colour colour) {
  prompt = Cut255(prompt);
  ShowText(colour, prompt);
  char answer;
  do {
    answer = platform::UpCase(GetKey());
  } while (answer != 'Y' && answer != 'N');
  ShowText(colour, OneChar(answer));
  EraseBackTimes(prompt.size() + 1);
  return answer;
}

void PressAnyKey(std::string_view prompt, platform::Colour colour) {
  prompt = Cut255(prompt);
  ShowText(colour, prompt);
  GetKey();
  EraseBackTimes(prompt.size());
}

std::string_view WrapCarry() { return wrapCarry.View(); }

void DropWrapCarry() { wrapCarry = ""; }

void ResetInput(bool eightBit) {
  wrapCarry = "";
  eightBitInput = eightBit;
}

}  // namespace kit
