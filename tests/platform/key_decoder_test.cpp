// SPDX-License-Identifier: Apache-2.0
#include "platform/host/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard/keyboard.h"

namespace {

using platform::KeyDecoder;
namespace key = platform::key;

std::vector<uint16_t> Feed(KeyDecoder& decoder, const std::string& bytes) {
  std::vector<uint16_t> out;
  uint16_t keys[KeyDecoder::kMaxKeys];
  for (char c : bytes) {
    int n = decoder.Feed(static_cast<uint8_t>(c), keys);
    out.insert(out.end(), keys, keys + n);
  }
  return out;
}

std::vector<uint16_t> TimeOut(KeyDecoder& decoder) {
  uint16_t keys[KeyDecoder::kMaxKeys];
  int n = decoder.Timeout(keys);
  return {keys, keys + n};
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<uint16_t> keys;
};

// What xterm, the Linux console and tmux send for each key.
const Case kSequences[] = {
    {"F1-F4 as xterm sends them", "\x1bOP\x1bOQ\x1bOR\x1bOS",
     {key::kF1, 0x3C00, 0x3D00, 0x3E00}},
    {"F1-F4 of the vt220 numbering", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
     {key::kF1, 0x3C00, 0x3D00, 0x3E00}},
    {"F1-F5 of the Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {key::kF1, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
    {"F5-F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, key::kF10, key::kF11, key::kF12}},
    {"arrows in normal and application mode", "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOB\x1bOC\x1bOD",
     {key::kUp, key::kDown, key::kRight, key::kLeft, key::kUp, key::kDown, key::kRight, key::kLeft}},
    {"Home and End in all their forms", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {key::kHome, key::kEnd, key::kHome, key::kEnd, key::kHome, key::kEnd, key::kHome, key::kEnd}},
    {"Ins, Del, PgUp, PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {key::kIns, key::kDel, key::kPgUp, key::kPgDn}},
    {"Shift-F1 to F10 are 54h-5Dh", "\x1b[1;2P\x1b[1;2S\x1b[15;2~\x1b[21;2~\x1bO2Q",
     {0x5400, 0x5700, 0x5800, 0x5D00, 0x5500}},
    {"Ctrl-F1 to F10 are 5Eh-67h", "\x1b[1;5P\x1b[1;5Q\x1b[17;5~\x1b[21;5~\x1bO5P",
     {0x5E00, 0x5F00, 0x6300, 0x6700, 0x5E00}},
    {"Alt-F1 to F10 are 68h-71h, Meta counted as Alt", "\x1b[1;3P\x1b[1;3R\x1b[20;3~\x1b[21;3~\x1b[1;9S",
     {0x6800, 0x6A00, 0x7000, 0x7100, 0x6B00}},
    {"Alt wins over Ctrl, Ctrl over Shift", "\x1b[1;8P\x1b[1;6Q\x1b[21;4~", {0x6800, 0x5F00, 0x7100}},
    {"Ctrl-Left, Ctrl-Right, Ctrl-End, Ctrl-Home", "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[1;5H\x1b[4;5~\x1b[1;5~",
     {0x7300, 0x7400, 0x7500, 0x7700, 0x7500, 0x7700}},
    {"the other cursor keys with Ctrl and Alt", "\x1b[1;5A\x1b[1;5B\x1b[5;5~\x1b[6;5~\x1b[3;5~\x1b[1;3D\x1b[1;3H",
     {0x8D00, 0x9100, 0x8400, 0x7600, 0x9300, 0x9B00, 0x9700}},
    {"F11 and F12 with modifiers", "\x1b[23;2~\x1b[24;5~\x1b[24;3~", {0x8700, 0x8A00, 0x8C00}},
    {"Shift alone leaves a cursor key plain", "\x1b[1;2A\x1b[3;2~\x1b[1;2H", {key::kUp, key::kDel, key::kHome}},
    {"Alt+letter as ESC and the letter", "\x1b" "d\x1b" "D\x1bq",
     {key::kAltD, key::kAltD, 0x1000}},
    {"Alt+digit as the BIOS top-row codes", "\x1b" "1\x1b" "0",
     {0x7800, 0x8100}},
    {"DEL is Backspace, ^H is Ctrl-H", "\x7f\x08", {key::kBackspace, key::kCtrlH}},
    {"the keypad in application mode", "\x1bOp\x1bOy\x1bOk\x1bOM", {0x0B30, 0x0A39, 0x0D2B, key::kEnter}},
    {"Tab and Shift-Tab", "\t\x1b[Z", {key::kTab, 0x0F00}},
    {"Enter as a lone LF, as CR, and CR LF once", "\n\r\r\n", {key::kEnter, key::kEnter, key::kEnter}},
    {"printable and control keys with US scan codes", "aZ5 ?\x03",
     {0x1E61, 0x2C5A, 0x0635, 0x3920, 0x353F, 0x2E03}},
    {"UTF-8 becomes code page 437", "\xc3\xa9\xe2\x95\x94\xc2\xbd", {0x0082, 0x00C9, 0x00AB}},
    {"a character code page 437 lacks is '?'", "\xe2\x82\xac", {0x353F}},
    {"unknown sequences are dropped", "\x1b[99~\x1b[200~x\x1b[?1;2c\x1b[<0;5;5M\x1bOz\x1bO~",
     {0x2D78}},
    {"a control byte breaks a sequence and counts itself", "\x1b[1\r", {key::kEnter}},
    {"ESC ESC [A is Esc, then Up", "\x1b\x1b[A", {key::kEsc, key::kUp}},
    {"ESC then a control key is both keys", "\x1b\r", {key::kEsc, key::kEnter}},
};

TEST(KeyDecoder, TurnsTerminalSequencesIntoBiosKeys) {
  for (const Case& c : kSequences) {
    KeyDecoder decoder;
    EXPECT_EQ(Feed(decoder, c.bytes), c.keys) << c.what;
    EXPECT_FALSE(decoder.Pending()) << c.what;
  }
}

TEST(KeyDecoder, LoneEscIsEscOnlyAfterTheTimeout) {
  KeyDecoder decoder;
  EXPECT_TRUE(Feed(decoder, "\x1b").empty());
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(TimeOut(decoder), std::vector<uint16_t>{key::kEsc});
  EXPECT_FALSE(decoder.Pending());
  EXPECT_TRUE(TimeOut(decoder).empty()) << "nothing waits any more";
  EXPECT_EQ(Feed(decoder, "a"), std::vector<uint16_t>{0x1E61});
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder;
  EXPECT_TRUE(Feed(decoder, "\x1b[").empty());
  EXPECT_TRUE(Feed(decoder, "1").empty());
  EXPECT_TRUE(Feed(decoder, "5").empty());
  EXPECT_EQ(Feed(decoder, "~"), std::vector<uint16_t>{0x3F00});
  EXPECT_TRUE(Feed(decoder, "\xe2\x95").empty()) << "half a UTF-8 character";
  EXPECT_EQ(Feed(decoder, "\x94"), std::vector<uint16_t>{0x00C9});
}

TEST(KeyDecoder, TimeoutInsideASequence) {
  struct TimeoutCase {
    const char* bytes;
    std::vector<uint16_t> keys;
  };
  // ESC [ and ESC O alone are Alt-[ and Alt-O; anything longer was cut.
  const TimeoutCase cases[] = {
      {"\x1b[", {0x1A00}},
      {"\x1bO", {0x1800}},
      {"\x1b[1;5", {}},
      {"\x1b[[", {}},
  };
  for (const TimeoutCase& c : cases) {
    KeyDecoder decoder;
    EXPECT_TRUE(Feed(decoder, c.bytes).empty()) << c.bytes + 1;
    EXPECT_EQ(TimeOut(decoder), c.keys) << c.bytes + 1;
    EXPECT_EQ(Feed(decoder, "a"), std::vector<uint16_t>{0x1E61}) << c.bytes + 1;
  }
}

}  // namespace
