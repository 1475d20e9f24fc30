// SPDX-License-Identifier: Apache-2.0
// The state survives its own text, keeps its bounds, and is replaced whole.
#include "ftn/ftn_state.h"

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "support/fake_world.h"
#include "support/temp_dir.h"

namespace ftn {
namespace {

TEST(FtnStateTest, TextRoundTripAndBounds) {
  State state;
  state.AddSent(0x01020304);
  state.AddImported(0xdeadbeef, "Lab BBS B (21:1/102)");
  state.AddSeen("21:1/102 00000001");
  state.AddSeen("21:1/102 00000001");
  state.SetStored({42, "21:1/103 0000002a"});
  State back;
  back.Load(state.Text() + "garbage line\nsent nothex\n");
  EXPECT_EQ(back.Text(), state.Text());
  EXPECT_TRUE(back.Sent(0x01020304));
  EXPECT_EQ(back.ImportedOrigin(0xdeadbeef), "Lab BBS B (21:1/102)");
  EXPECT_TRUE(back.Seen("21:1/102 00000001"));
  EXPECT_FALSE(back.Seen("21:1/102 00000002"));
  EXPECT_EQ(back.Stored(), (StoredMark{42, "21:1/103 0000002a"}));

  for (uint32_t i = 0; i <= kMostSeen; ++i) back.AddSeen("21:1/102 " + std::to_string(i));
  EXPECT_FALSE(back.Seen("21:1/102 00000001"));  // the oldest went first
  EXPECT_FALSE(back.Seen("21:1/102 0"));
  EXPECT_TRUE(back.Seen("21:1/102 1"));
  EXPECT_TRUE(back.Seen("21:1/102 " + std::to_string(kMostSeen)));
}

class FtnStateFileTest : public FakeWorld {};

TEST_F(FtnStateFileTest, SavedBesideAndRenamed) {
  TempDir dir;
  const std::string path = dir.Path() + "/scrawl-ftn.state";
  EXPECT_EQ(LoadState(path).Text(), State().Text());
  State state;
  state.AddSent(7);
  SaveState(path, state);
  EXPECT_TRUE(LoadState(path).Sent(7));
  EXPECT_FALSE(platform::EntryExists(path + ".tmp"));
  // A failed write leaves the old state as it was.
  State more = state;
  more.AddSent(8);
  platform::SetFileFault([](platform::FileOp op, const std::string& p) {
    return op == platform::FileOp::kFlush && p.find(".tmp") != std::string::npos ? EIO : 0;
  });
  EXPECT_THROW(SaveState(path, more), platform::HaltCalled);
  platform::SetFileFault({});
  EXPECT_EQ(ReadBytes(path), state.Text());
}

}  // namespace
}  // namespace ftn
