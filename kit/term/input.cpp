#include "kit/term/input.h"

#include "kit/term/console.h"
#include "kit/term/status.h"
#include "kit/term/text_routines.h"
#include "kit/term/watch.h"

platform::PString<35> WrapCarry;

namespace {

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
// arrive as plain text.
bool IsLineChar(uint8_t c) { return c >= 32 && c <= 126; }

std::string_view OneChar(const char& c) { return std::string_view(&c, 1); }

void ShowCurrent(std::string_view text) { ShowText(CurColour, text); }

void EraseBackTimes(size_t count) {
  for (size_t i = 0; i < count; ++i) EraseBack(' ');
}

// The end of every line input: the status line catches up with it.
void RefreshStatus() {
  if (StatusOn) ShowStatus();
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
      if (mode == 1) c = static_cast<uint8_t>(UpCase(static_cast<char>(c)));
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

std::string InputWrapped(uint8_t width, uint8_t tabSize, uint8_t colour) {
  if (width > kMaxWrapWidth) width = kMaxWrapWidth;
  std::string line;
  line.reserve(kTextCapacity + 1);
  line = WrapCarry.View();
  ShowText(colour, line);
  for (;;) {
    uint8_t c = static_cast<uint8_t>(GetKey());
    if (c == kEnter) {
      NewLine();
      WrapCarry = "";
      break;
    }
    if (IsErase(c) || c == kCtrlO) {
      if (!line.empty()) {
        EraseBack(' ');
        line.pop_back();
      }
    } else if (c == kTab) {
      for (uint8_t i = 0; i < tabSize && line.size() < width; ++i) {
        ShowText(colour, " ");
        line.push_back(' ');
      }
    } else if (IsLineChar(c)) {
      const char ch = static_cast<char>(c);
      if (line.size() < width) {
        ShowText(colour, OneChar(ch));
        line.push_back(ch);
        continue;
      }
      // Wrap: the line holds width + 1 characters with the new one, which
      // has not been shown yet.
      line.push_back(ch);
      size_t space = 0;  // 1-based position of the last space, 0 for none
      for (size_t p = width; p >= 2; --p) {
        if (line[p - 1] == ' ') {
          space = p;
          break;
        }
      }
      if (space == 0) {
        ShowText(colour, OneChar(ch));
        WrapCarry = "";
        NewLine();
      } else {
        WrapCarry = std::string_view(line).substr(space);
        line.resize(space);
        EraseBackTimes(width - space + 1);
        NewLine();
      }
      break;
    }
  }
  RefreshStatus();
  return line;
}

char AskYesNo(std::string_view prompt, uint8_t colour) {
  prompt = Cut255(prompt);
  ShowText(colour, prompt);
  char answer;
  do {
    answer = UpCase(GetKey());
  } while (answer != 'Y' && answer != 'N');
  ShowText(colour, OneChar(answer));
  EraseBackTimes(prompt.size() + 1);
  return answer;
}

void PressAnyKey(std::string_view prompt, uint8_t colour) {
  prompt = Cut255(prompt);
  ShowText(colour, prompt);
  GetKey();
  EraseBackTimes(prompt.size());
}

void ResetInput() { WrapCarry = ""; }
