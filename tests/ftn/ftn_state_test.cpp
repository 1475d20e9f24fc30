// SPDX-License-Identifier: Apache-2.0
// The state survives its own text and the older state's, keeps its bounds
// and its size at a wall of 100,000 entries, and is replaced whole.
#include "ftn/ftn_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <unordered_set>

#include "ftn/ftn_id_set.h"

#include "ftn/ftn_packed.h"
#include "platform/files/files.h"
#include "support/fake_world.h"
#include "support/temp_dir.h"

namespace ftn {
namespace {

// Sixteen hex digits and the NUL fill the 17 bytes. The cast is there because uint64_t may be
// unsigned long, which %llx does not take.
std::string WideText(uint64_t n) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(n));
  return text;
}


TEST(FtnStateTest, TextRoundTrip) {
  State state;
  state.SetMark({41, 0x0123456789abcdefull});
  state.SetSent({7, 0xffffffffu, 0, 0x01020304});
  state.SetMoved({{0xfeedfacecafebeefull, 0x01020305}});
  state.AddImported(0x1111222233334444ull, ContentId("21:1/102 00000001"), "Lab BBS B (21:1/102)");
  state.AddSeenId(ContentId("21:1/102 00000001"), 0x1111222233334444ull);
  // Seen with no entry to it, so EntriesOf below skips it just as it skips 00000002, which was not
  // seen.
  state.AddSeen("21:1/102 00000003");
  state.BeginImport();
  state.SetWall({9, 0xabcdef0123456789ull});
  state.SetStored({42, "21:1/103 0000002a"});
  state.SetKept("0000000a.pkt", 1234, 17);
  State back;
  // The appended lines are damaged on purpose: each must be passed over without disturbing a value
  // already read under the same word, such as the mark of 41.
  back.Load(state.Text() + "garbage line\nsent-serials !!\nmark x y\nkept a b c\n");
  EXPECT_EQ(back.Text(), state.Text());
  EXPECT_EQ(back.Mark(), (SentMark{41, 0x0123456789abcdefull}));
  // The serials went in as 7, 0xffffffff, 0, 0x01020304 and come back in ascending order.
  EXPECT_EQ(back.SentSerials(), (std::vector<uint32_t>{0, 7, 0x01020304, 0xffffffffu}));
  uint32_t serial = 0;
  EXPECT_TRUE(back.MovedSerial(0xfeedfacecafebeefull, serial));
  EXPECT_EQ(serial, 0x01020305u);
  EXPECT_EQ(back.ImportedOrigin(0x1111222233334444ull), "Lab BBS B (21:1/102)");
  IdSet asked;
  for (const char* msgid : {"21:1/102 00000001", "21:1/102 00000002", "21:1/102 00000003"}) asked.Insert(ContentId(msgid));
  EXPECT_EQ(back.EntriesOf(asked), (std::vector<uint64_t>{0x1111222233334444ull})) << "one of them became an entry";
  EXPECT_TRUE(back.ImportBegun());
  EXPECT_EQ(back.Wall(), (WallMark{9, 0xabcdef0123456789ull}));
  EXPECT_TRUE(back.Seen("21:1/102 00000001"));
  EXPECT_FALSE(back.Seen("21:1/102 00000002"));
  EXPECT_EQ(back.Stored(), (StoredMark{42, "21:1/103 0000002a"}));
  // A kept packet is found by name and size together. The ASSERT guards the dereference on the
  // next line.
  ASSERT_NE(back.Kept("0000000a.pkt", 1234), nullptr);
  EXPECT_EQ(back.Kept("0000000a.pkt", 1234)->handled, 17u);
  EXPECT_EQ(back.Kept("0000000a.pkt", 999), nullptr) << "another packet under that name";
}

TEST(FtnStateTest, ReadsTheOlderState) {
  State state;
  state.Load(
      "# scrawl-wall ftn: sent, imported and seen; rewritten by each run\n"
      "sent 01020304\nsent 0000000a\n"
      "seen 21:1/102 00000001\n"
      "entry 00000000000000ab " + WideText(ContentId("21:1/102 00000001")) + " Lab BBS B (21:1/102)\n"
      "stored 42 21:1/103 0000002a\n");
  EXPECT_TRUE(state.WasSent(0x01020304));
  EXPECT_TRUE(state.WasSent(0x0a));
  EXPECT_FALSE(state.WasSent(0x0b));
  EXPECT_EQ(state.Mark(), SentMark{});
  EXPECT_TRUE(state.Seen("21:1/102 00000001"));
  IdSet asked;
  asked.Insert(ContentId("21:1/102 00000001"));
  EXPECT_EQ(state.EntriesOf(asked), (std::vector<uint64_t>{0xab})) << "the entry its entry line named";
  EXPECT_EQ(state.Stored(), (StoredMark{42, "21:1/103 0000002a"}));

  // Whether an import ran: an older state of import's has its lines, or
  // none on an empty area; export alone writes only its own.
  const std::pair<const char*, bool> begun[] = {
      {"# scrawl-wall ftn\n", true},
      {"# scrawl-wall ftn\nsent-serials H\nstored 2 x\n", true},
      {"# scrawl-wall ftn\nmark 3 00000000000000ff\nsent-serials H\n", false},
      {"# scrawl-wall ftn\nmark 3 00000000000000ff\nimport begun\n", true},
      {"# scrawl-wall ftn\nmark x y\n", true},
  };
  // A readable mark and no import line mean that only export ran; the unreadable "mark x y" does
  // not count as one, so import is taken to have begun. The second load checks that the form
  // settles: text written from an older state reads back to itself.
  for (const auto& [text, expected] : begun) {
    State older;
    older.Load(text);
    EXPECT_EQ(older.ImportBegun(), expected) << text;
    State again;
    again.Load(older.Text());
    EXPECT_EQ(again.Text(), older.Text()) << text;
  }
  EXPECT_FALSE(State().ImportBegun()) << "no state at all";
}

TEST(FtnStateTest, BoundedAndSmallAtAHundredThousandEntries) {
  State state;
  std::mt19937 random(7);
  std::vector<uint32_t> serials(100000);
  for (uint32_t& s : serials) s = static_cast<uint32_t>(random());
  state.SetSent(serials);
  // Entry numbers are i + 1 and ten go in beyond the bound, so entries 1 to 10 are dropped and 11
  // is the oldest left, as the ImportedOrigin checks expect.
  for (uint32_t i = 0; i < kMostImported + 10; ++i)
    state.AddImported(i + 1, ContentId("21:1/102 " + std::to_string(i)), "Lab BBS B (21:1/102)");
  // One more than kMostSeen, so just "21:1/102 0" falls out of the text. "21:1/102 1" was given
  // entry 2, which is why EntriesOf finds {2} below.
  for (uint32_t i = 0; i <= kMostSeen; ++i) state.AddSeenId(ContentId("21:1/102 " + std::to_string(i)), i + 1);
  EXPECT_EQ(state.SeenCount(), kMostSeen + 1) << "kept until trimmed";
  const std::string held = state.Text();
  state.TrimSeen();
  const std::string text = state.Text();
  EXPECT_EQ(text, held) << "the text keeps the newest kMostSeen, whatever a run holds";
  EXPECT_LT(text.size(), 4u << 20);
  State back;
  back.Load(text);
  for (uint32_t s : serials) ASSERT_TRUE(back.WasSent(s));
  // The oldest of each list went first.
  EXPECT_FALSE(back.Seen("21:1/102 0"));
  EXPECT_TRUE(back.Seen("21:1/102 1"));
  EXPECT_TRUE(back.Seen("21:1/102 " + std::to_string(kMostSeen)));
  IdSet asked;
  asked.Insert(ContentId("21:1/102 0"));
  asked.Insert(ContentId("21:1/102 1"));
  EXPECT_EQ(back.EntriesOf(asked), (std::vector<uint64_t>{2}));
  EXPECT_EQ(back.ImportedOrigin(10), "");
  EXPECT_EQ(back.ImportedOrigin(11), "Lab BBS B (21:1/102)");

  State sentOnly;
  sentOnly.SetSent(serials);
  // 524,288 bytes leave about 5 for each serial, so a list in plain hex, 8 digits each, would not
  // fit.
  EXPECT_LT(sentOnly.Text().size(), 512u * 1024) << "the sent list of 100,000 entries";
}

TEST(FtnPackedTest, NumbersComeBackAndDamageStopsTheList) {
  std::mt19937_64 random(3);
  std::vector<uint64_t> wide = {0, 1, 31, 32, UINT64_MAX};
  for (int i = 0; i < 1000; ++i) wide.push_back(random());
  std::vector<uint64_t> wideBack;
  ASSERT_TRUE(UnpackWide(PackWide(wide), wideBack));
  EXPECT_EQ(wideBack, wide);
  std::vector<uint32_t> sorted = {0, 1, 2, 40, 1u << 20, UINT32_MAX - 1, UINT32_MAX};
  std::vector<uint32_t> sortedBack;
  ASSERT_TRUE(UnpackSorted(PackSorted(sorted), sortedBack));
  EXPECT_EQ(sortedBack, sorted);
  sortedBack.clear();
  // Unpacking returns false at the bad character but leaves the numbers read before it in the
  // output, so a caller must look at the result to know whether the list is whole.
  EXPECT_FALSE(UnpackSorted(PackSorted(sorted) + "!", sortedBack));
  EXPECT_EQ(sortedBack, sorted) << "what came before the damage";
  sortedBack.clear();
  // Nothing can follow UINT32_MAX in an ascending list: the next number would wrap, so it is
  // refused.
  EXPECT_FALSE(UnpackSorted(PackSorted({UINT32_MAX}) + "A", sortedBack)) << "past 32 bits";
}

TEST(FtnIdSetTest, AgreesWithAPlainSetThroughInsertsErasesAndFits) {
  std::mt19937_64 random(5);
  IdSet set;
  std::unordered_set<uint64_t> plain;
  // The factor repeats the value in both halves of the id, 3 becoming 0x0000000300000003, and the
  // fixed seed gives the same run of operations each time. Fit runs once in 1,000 rounds, 200
  // times in all, and must lose nothing.
  for (int round = 0; round < 200000; ++round) {
    // Few distinct values, so that inserts, finds and erases meet, 0 among them.
    const uint64_t id = random() % 5000 * 0x100000001ull;
    switch (random() % 3) {
      case 0: ASSERT_EQ(set.Insert(id), plain.insert(id).second); break;
      case 1:
        set.Erase(id);
        plain.erase(id);
        break;
      default: ASSERT_EQ(set.Contains(id), plain.count(id) != 0);
    }
    ASSERT_EQ(set.Size(), plain.size());
    // Made smaller now and then, as the state does once it forgot many.
    if (round % 1000 == 999) set.Fit();
  }
  for (uint64_t id : plain) EXPECT_TRUE(set.Contains(id));
}

class FtnStateFileTest : public FakeWorld {};

TEST_F(FtnStateFileTest, SavedBesideAndRenamed) {
  TempDir dir;
  const std::string path = dir.Path() + "/scrawl-ftn.state";
  // found starts as true so that the false expected below can only come from LoadState.
  StateFile file{true, {}};
  EXPECT_EQ(LoadState(path, &file).Text(), State().Text());
  EXPECT_FALSE(file.found);
  State state;
  state.SetSent({7});
  SaveState(path, state);
  EXPECT_TRUE(LoadState(path, &file).WasSent(7));
  EXPECT_TRUE(file.found);
  EXPECT_FALSE(platform::EntryExists(path + ".tmp"));
  // A failed write leaves the old state as it was.
  State more = state;
  more.SetSent({7, 8});
  // The fault answers with an errno for a flush of the temporary file and with 0, meaning no
  // fault, for the rest. The failure thus comes before the rename, while the old file is still
  // whole.
  platform::SetFileFault([](platform::FileOp op, const std::string& p) {
    return op == platform::FileOp::kFlush && p.find(".tmp") != std::string::npos ? EIO : 0;
  });
  EXPECT_THROW(SaveState(path, more), platform::HaltCalled);
  // Taken off before the file is read back, as the fault would otherwise stay set for what
  // follows.
  platform::SetFileFault({});
  EXPECT_EQ(ReadBytes(path), state.Text());
}

}  // namespace
}  // namespace ftn
