// SPDX-License-Identifier: Apache-2.0
#include "kit/term/chat.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "kit/base/caller.h"
#include "kit/term/chat_line.h"
#include "kit/term/comm.h"
#include "kit/term/console.h"
#include "kit/term/screen_redraw.h"
#include "kit/term/status.h"
#include "kit/term/text_routines.h"
#include "kit/term/video.h"
#include "kit/term/watch.h"
#include "platform/clock/clock.h"
#include "platform/keyboard/keyboard.h"
#include "platform/screen/ansi_colour.h"
#include "platform/screen/console.h"
#include "platform/screen/text_screen.h"
#include "platform/text/shown_text.h"

namespace kit {

namespace {

constexpr platform::Colour kSysopColour = platform::kLightCyan;
constexpr platform::Colour kCallerColour = platform::kYellow;
constexpr platform::Colour kHeadingColour = platform::kWhite;
constexpr uint8_t kClearAttr = 0x07;
constexpr int kFirstChatRow = 3;  // below the heading and a blank line
constexpr int kStatusBodyRows = 23;
constexpr char kEsc = 27;
constexpr std::string_view kHeading = "Chat with the sysop";
constexpr std::string_view kSysopPrefix = "Sysop: ";

enum class Side : uint8_t { kNobody, kSysop, kCaller };

struct Chat {
  ChatLine line;
  Side owner = Side::kNobody;  // who types on the current line
  int row = kFirstChatRow;
  int lastRow = kStatusBodyRows;
  bool ansi = true;
  bool callerSequence = false;  // a key sequence of the caller's being skipped
};

Chat chat;
// What the local screen showed before the chat: the caller's screen too.
platform::TextScreen before;
uint8_t attrBefore = kClearAttr;
std::string callerPrefix;

void SendColour(platform::Colour colour) {
  if (!chat.ansi) return;
  const std::string code = platform::AnsiColorCode(colour);
  SendBlock(code);
  platform::ConsoleWrite(code);
}

// To the caller (outside local mode) and to the local screen, whatever
// Snoop says: the sysop is in the chat.
void Both(std::string_view bytes) {
  SendBlock(bytes);
  platform::ConsoleWrite(bytes);
  if (Console.statusOn && platform::Screen().cursorRow > kStatusBodyRows) GuardStatus();
}

void GoTo(int row) {
  char at[16];
  const int n = std::snprintf(at, sizeof at, "\x1b[%d;1H", row);
  Both(std::string_view(at, static_cast<size_t>(n)));
}

void NextRow() {
  if (!chat.ansi) {
    Both("\r\n");
    return;
  }
  if (++chat.row > chat.lastRow) {
    // The chat has its rows and no more: it starts again at the top.
    for (int row = kFirstChatRow; row <= chat.lastRow; ++row) {
      GoTo(row);
      Both("\x1b[K");
    }
    chat.row = kFirstChatRow;
  }
  GoTo(chat.row);
}

// A line becomes the typist's: their colour, or without ANSI their name.
void StartLine(Side side) {
  chat.owner = side;
  SendColour(side == Side::kSysop ? kSysopColour : kCallerColour);
  std::string_view prefix = side == Side::kSysop ? kSysopPrefix : std::string_view(callerPrefix);
  chat.line.width = ChatLine::kMaxWidth - 1;
  if (chat.ansi) return;
  Both(prefix);
  chat.line.width -= static_cast<int>(prefix.size());
}

void Type(Side side, uint8_t ch) {
  const bool shows = ch >= 32 && ch != 127;
  if (shows && chat.owner != side) {
    if (chat.owner != Side::kNobody) NextRow();
    chat.line.length = 0;
    StartLine(side);
  }
  if (!shows && ch != 13 && chat.owner != side) return;  // no one erases another's words
  const ChatStep step = TypeIntoChat(chat.line, ch);
  for (int i = 0; i < step.erase; ++i) Both("\b \b");
  if (step.newLine) {
    NextRow();
    // The carried word keeps its typist; an Enter leaves the line to anyone.
    chat.owner = Side::kNobody;
    if (step.showLength > 0) StartLine(side);
  }
  Both(std::string_view(step.show, static_cast<size_t>(step.showLength)));
}

// A caller's cursor or function key is a sequence, not words.
void CallerKey(uint8_t ch) {
  if (chat.callerSequence) {
    if (ch >= 0x40 && ch <= 0x7E && ch != '[' && ch != 'O') chat.callerSequence = false;
    return;
  }
  if (ch == kEsc) {
    chat.callerSequence = true;
    return;
  }
  Type(Side::kCaller, ch);
}

void Open() {
  before = platform::Screen();
  attrBefore = platform::ConsoleAttr();
  chat = Chat{};
  chat.ansi = CallerInfo.Ansi == 1;
  chat.lastRow = Console.statusOn ? kStatusBodyRows : platform::kScreenRows;
  callerPrefix = platform::VisibleText(ProperName(CallerInfo.UserName.View())) + ": ";
  // The caller's screen cleared, and the local body (the status lines are
  // the sysop's).
  SendColour(platform::Colour::FromAttr(kClearAttr));
  SendBlock(chat.ansi ? "\x1b[2J\x1b[1;1H" : "\x0c");
  FillArea(1, 1, platform::kScreenCols, chat.lastRow, platform::Colour(platform::kLightGrey));
  platform::Screen().cursorCol = 1;
  platform::Screen().cursorRow = 1;
  StatusLine.note = "Chat";
  if (Console.statusOn) ShowStatus();
  SendColour(kHeadingColour);
  Both(kHeading);
  if (chat.ansi) {
    GoTo(kFirstChatRow);
  } else {
    Both("\r\n\r\n");
  }
}

void Close() {
  SendBlock(RedrawBytes(before, chat.lastRow, attrBefore, chat.ansi));
  platform::TextScreen& screen = platform::Screen();
  for (int row = 1; row <= chat.lastRow; ++row)
    for (int col = 1; col <= platform::kScreenCols; ++col) screen.At(col, row) = before.At(col, row);
  screen.cursorCol = before.cursorCol;
  screen.cursorRow = before.cursorRow;
  // The console driver back in the caller's colour, as the caller's terminal.
  platform::ConsoleWrite(AttrColourCode(attrBefore));
  StatusLine.note = "";
  if (Console.statusOn) ShowStatus();
}

}  // namespace

void RunChat() {
  SetChatActive(true);
  Open();
  platform::Keyboard& keyboard = platform::BiosKeyboard();
  platform::Clock& clock = platform::SystemClock();
  for (;;) {
    // Carrier, signals and the status line as ever; no minute is charged.
    CheckTime();
    if (TakeChatEnd()) break;
    if (keyboard.KeyPressed()) {
      const uint16_t code = keyboard.ReadKey();
      const uint8_t ch = static_cast<uint8_t>(code & 0xFF);
      if (ch == 0) {
        TakeExtendedKey(static_cast<uint8_t>(code >> 8));
      } else if (ch == kEsc) {
        break;
      } else {
        Type(Side::kSysop, ch);
      }
      continue;
    }
    if (!CallerInfo.LocalMode && CharWaiting()) {
      CallerKey(static_cast<uint8_t>(ReceiveChar()));
      continue;
    }
    clock.WaitForInput(clock.MsToNextSecond());
  }
  Close();
  SetChatActive(false);
}

}  // namespace kit
