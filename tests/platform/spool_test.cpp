// SPDX-License-Identifier: Apache-2.0
// A spool's files as the network and its writers leave them: only a
// regular file of the size allowed is opened; a link, a FIFO or a
// directory is no regular file; a file that cannot be opened for another
// reason is said as that reason, not taken for a planted one.
#include "platform/files/spool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/fake_world.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

class SpoolTest : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    in = dir.Path() + "/in";
    fs::create_directory(in);
  }

  TempDir dir;
  std::string in;
};

TEST_F(SpoolTest, OnlyARegularFileOfTheSizeAllowedIsOpened) {
  WriteBytes(in + "/small.pkt", "0123456789");
  WriteBytes(in + "/large.pkt", std::string(11, 'x'));
  fs::create_symlink(in + "/small.pkt", in + "/link.pkt");
  ASSERT_EQ(mkfifo((in + "/fifo.pkt").c_str(), 0600), 0);
  fs::create_directory(in + "/dir.pkt");
  Spool spool;
  Refusal refusal;
  ASSERT_TRUE(spool.Open(in, refusal));
  const struct {
    const char* name;
    Spool::Opened opened;
    const char* said;
  } cases[] = {
      {"small.pkt", Spool::Opened::kFile, "not a regular file"},
      {"large.pkt", Spool::Opened::kTooLarge, "larger than 10 bytes"},
      {"link.pkt", Spool::Opened::kNotRegular, "not a regular file"},
      {"fifo.pkt", Spool::Opened::kNotRegular, "not a regular file"},
      {"dir.pkt", Spool::Opened::kNotRegular, "not a regular file"},
      {"gone.pkt", Spool::Opened::kGone, "not a regular file"},
  };
  for (const auto& c : cases) {
    SpoolFile file;
    const Spool::Opened opened = spool.OpenFile(c.name, 10, file);
    EXPECT_EQ(opened, c.opened) << c.name;
    EXPECT_EQ(Spool::Refused(opened, 10, file), c.said) << c.name;
    EXPECT_EQ(file.Descriptor() >= 0, c.opened == Spool::Opened::kFile) << c.name;
  }
}

// In a child of its own: its descriptors used up but for those open, the
// spool's file opened; exits 0 when that was said as the want it is.
[[noreturn]] void OpenWithNoDescriptorLeft(const Spool& spool, const std::string& name) {
  const int next = dup(0);
  close(next);
  const rlimit limit{static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
  setrlimit(RLIMIT_NOFILE, &limit);
  SpoolFile file;
  const Spool::Opened opened = spool.OpenFile(name, 100, file);
  const bool said = opened == Spool::Opened::kUnreadable && file.Error() == EMFILE &&
                    Spool::Refused(opened, 100, file) == std::strerror(EMFILE);
  _exit(said ? 0 : 1);  // no exit handlers: the parent's world is not this child's to end
}

TEST_F(SpoolTest, AFileThatCannotBeOpenedForWantOfDescriptorsIsSaidSoNotTakenForNoFile) {
  WriteBytes(in + "/0000abcd.pkt", "packet");
  Spool spool;
  Refusal refusal;
  ASSERT_TRUE(spool.Open(in, refusal));
  EXPECT_EXIT(OpenWithNoDescriptorLeft(spool, "0000abcd.pkt"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
