// SPDX-License-Identifier: Apache-2.0
// The trust rule for whole paths: directories reached one at a time from
// the home down, used only when root, this program's user or the home's
// owner owns them, links followed only when the rule trusts them.
#include "platform/files/trusted_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files/files.h"
#include "support/fake_world.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A member of the BBS's group, another user whose files are not the
// program's to use, and the owner of the home (none needs an account).
constexpr unsigned kMember = 64101;
constexpr unsigned kVictim = 64102;
constexpr unsigned kHomeOwner = 64103;

class TrustedPathTest : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "giving directories to other users takes root";
    home = dir.Path() + "/home";
    fs::create_directories(home + "/nodes/node1");
    fs::create_directories(home + "/wall");
    fs::create_directories(dir.Path() + "/victim");
    ASSERT_EQ(chown((dir.Path() + "/victim").c_str(), kVictim, kVictim), 0);
    ASSERT_EQ(chmod((dir.Path() + "/victim").c_str(), 0700), 0);
  }
  void TearDown() override {
    platform::SetHome("");
    unsetenv("SCRAWL_HOME");
    FakeWorld::TearDown();
  }

  // Gives `path` (a link itself where it is one) to `uid`.
  static void Give(const std::string& path, unsigned uid) { ASSERT_EQ(lchown(path.c_str(), uid, uid), 0) << path; }

  // What the rule makes of `path`: "" when it holds the directory, else
  // the refusal's line.
  static std::string Walk(const std::string& path) {
    platform::Directory held;
    platform::Refusal refusal;
    if (held.OpenTrusted(path, refusal)) return "";
    return refusal ? refusal.Line() : std::string("not there");
  }

  TempDir dir;
  std::string home;
};

TEST_F(TrustedPathTest, DirectoriesOfRootTheProgramsUserOrTheHomesOwnerAreUsedAndNoOneElses) {
  Give(home, kHomeOwner);
  platform::SetHome(home);
  Give(home + "/wall", kHomeOwner);
  EXPECT_EQ(Walk(home + "/wall"), "") << "the home's owner";
  EXPECT_EQ(Walk(home + "/nodes/node1"), "") << "root's";

  Give(home + "/nodes", kMember);
  const std::string refused = Walk(home + "/nodes/node1");
  EXPECT_EQ(refused, home + "/nodes: a directory of user 64101, not of root, this program's user or the home's owner, "
                         "not used (mend: chown 64103 " + home + "/nodes if it is to be trusted, else move it aside)");
  // The same from a path relative to the current directory.
  ASSERT_EQ(chdir(home.c_str()), 0);
  EXPECT_EQ(Walk("nodes/node1").substr(0, 6), "nodes:");
  EXPECT_EQ(Walk("wall/../nodes").substr(0, 14), "wall/../nodes:");
}

TEST_F(TrustedPathTest, LinksAreFollowedOnlyWhenTheRuleTrustsThemAndTheirTargetsAreWalkedToo) {
  ASSERT_EQ(chmod(home.c_str(), 02775), 0);
  platform::SetHome(home);
  fs::create_directories(home + "/elsewhere");
  const std::string link = home + "/linked";
  const struct {
    const char* what;
    std::string target;
    unsigned owner;
    std::string expected;
  } cases[] = {
      {"root's link to a directory of the home", home + "/elsewhere", 0, ""},
      {"root's relative link", "nodes/node1", 0, ""},
      {"a member's link in a directory the group may write", home + "/elsewhere", kMember,
       link + ": a link of another user in a shared directory, not followed"},
      {"root's link into the victim's directory", dir.Path() + "/victim", 0,
       dir.Path() + "/victim: a directory of user 64102, not of root, this program's user or the home's owner, not "
                    "used (mend: chown root " + dir.Path() + "/victim if it is to be trusted, else move it aside)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(link);
    fs::create_directory_symlink(c.target, link);
    Give(link, c.owner);
    EXPECT_EQ(Walk(link), c.expected);
  }
}

TEST_F(TrustedPathTest, WhatLeadsToTheHomeIsTheSysopsOwnAndAPathBesideItIsWalkedFromWhereTheyMeet) {
  // A home and a wall beside it, in a directory of someone else's (a
  // sysop's own home directory): that one is not judged, the wall is.
  const std::string above = dir.Path() + "/above";
  fs::create_directories(above + "/home");
  fs::create_directories(above + "/wall");
  Give(above, kVictim);
  platform::SetHome(above + "/home");
  EXPECT_EQ(Walk(above + "/wall"), "");
  Give(above + "/wall", kMember);
  EXPECT_EQ(Walk(above + "/wall").substr(0, above.size() + 6), above + "/wall:");
  EXPECT_EQ(Walk(dir.Path() + "/victim").substr(0, dir.Path().size() + 8), dir.Path() + "/victim:");
}

TEST_F(TrustedPathTest, ADirectoryHeldStaysTheOneWalkedWhateverItsPathBecomes) {
  platform::SetHome(home);
  platform::Directory wall;
  platform::Refusal refusal;
  ASSERT_TRUE(wall.OpenTrusted(home + "/wall", refusal));
  fs::rename(home + "/wall", home + "/moved");
  fs::create_directory_symlink(dir.Path() + "/victim", home + "/wall");
  platform::DosFile file;
  ASSERT_TRUE(file.OpenOrCreateIn(wall, "scrawl.dat", 1));
  file.Close();
  EXPECT_TRUE(fs::exists(home + "/moved/scrawl.dat"));
  EXPECT_TRUE(fs::is_empty(dir.Path() + "/victim"));
}

TEST_F(TrustedPathTest, OpenInMakesADirectoryAndNeverGoesThroughALinkOrAnotherUsersDirectory) {
  platform::SetHome(home);
  platform::Directory wall, made;
  platform::Refusal refusal;
  ASSERT_TRUE(wall.OpenTrusted(home + "/wall", refusal));
  ASSERT_TRUE(made.OpenIn(wall, "bad", refusal, 0755));
  EXPECT_TRUE(fs::is_directory(home + "/wall/bad"));
  EXPECT_EQ(made.Path(), home + "/wall/bad");

  fs::create_directory_symlink(dir.Path() + "/victim", home + "/wall/linked");
  EXPECT_FALSE(made.OpenIn(wall, "linked", refusal, 0755));
  EXPECT_EQ(refusal.Line(), home + "/wall/linked: a symbolic link, not followed");
  fs::create_directory(home + "/wall/theirs");
  Give(home + "/wall/theirs", kMember);
  EXPECT_FALSE(made.OpenIn(wall, "theirs", refusal));
  EXPECT_NE(refusal.why.find("user 64101"), std::string::npos) << refusal.Line();
  EXPECT_FALSE(made.OpenIn(wall, "missing", refusal));
  EXPECT_FALSE(refusal);
  EXPECT_TRUE(fs::is_empty(dir.Path() + "/victim"));
}

TEST_F(TrustedPathTest, MoveToTakesAFileFromOneHeldDirectoryToAnother) {
  platform::Directory wall, nodes;
  platform::Refusal refusal;
  ASSERT_TRUE(wall.OpenTrusted(home + "/wall", refusal));
  ASSERT_TRUE(nodes.OpenTrusted(home + "/nodes", refusal));
  WriteBytes(home + "/wall/1.pkt", "packet");
  wall.MoveTo("1.PKT", nodes, "kept.pkt");
  EXPECT_EQ(ReadBytes(home + "/nodes/kept.pkt"), "packet");
  EXPECT_FALSE(fs::exists(home + "/wall/1.pkt"));
  nodes.Erase("kept.pkt");
  EXPECT_EQ(nodes.Entries(), std::vector<std::string>{"node1"});
}

TEST_F(TrustedPathTest, AFileIsReadThroughALinkOnlyAsItsRuleFollowsTheLinkAndWhatItLeadsTo) {
  platform::SetHome(home);
  ASSERT_EQ(chdir(home.c_str()), 0);
  WriteBytes("screen", "the home's screen");
  WriteBytes(dir.Path() + "/diary", "the victim's");
  Give(dir.Path() + "/diary", kVictim);
  WriteBytes("theirs", "a file of the member's own");
  Give("theirs", kMember);
  const std::string untrusted = platform::kUntrustedLink;
  const struct {
    const char* what;
    std::string target;  // empty: no link, the file itself
    unsigned linkOwner;
    mode_t homeMode;
    std::string shownRefused;  // for what callers are shown
    std::string homeRefused;   // for a file of the home (the drop file)
  } cases[] = {
      {"root's link to the home's screen", home + "/screen", 0, 02775, "", ""},
      {"a member's link", home + "/screen", kMember, 02775, "a link of user 64101", untrusted},
      {"a member's link where nobody else may write", home + "/screen", kMember, 0755, "a link of user 64101", ""},
      {"root's link to another user's file", dir.Path() + "/diary", 0, 02775, "a file of user 64102", ""},
      {"a member's file standing there itself", "", 0, 02775, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(chmod(home.c_str(), c.homeMode), 0);
    fs::remove("shown");
    if (c.target.empty()) {
      fs::copy_file("theirs", "shown");
      Give("shown", kMember);
    } else {
      fs::create_symlink(c.target, "shown");
      Give("shown", c.linkOwner);
    }
    for (const auto rule : {platform::LinkRule::kShown, platform::LinkRule::kHome}) {
      const std::string& refused = rule == platform::LinkRule::kShown ? c.shownRefused : c.homeRefused;
      platform::Refusal refusal;
      bool regular = false;
      const int fd = platform::OpenTrustedFile("shown", refusal, regular, rule);
      if (fd >= 0) close(fd);
      EXPECT_EQ(fd >= 0, refused.empty()) << (rule == platform::LinkRule::kShown ? "shown" : "home");
      EXPECT_EQ(refusal.why.substr(0, refused.size()), refused);
    }
  }
}

TEST_F(TrustedPathTest, TheHomeOfANodeOrAWallDirectoryIsTheOneAboveIt) {
  const struct {
    const char* dir;
    const char* home;
  } cases[] = {
      {"/srv/bbs/scrawl/nodes/node12", "/srv/bbs/scrawl"},
      {"/srv/bbs/scrawl/wall", "/srv/bbs/scrawl"},
      {"/srv/bbs/scrawl/", "/srv/bbs/scrawl"},
      {"/srv/bbs/scrawl/nodes/nodeA", "/srv/bbs/scrawl/nodes/nodeA"},
      {"/srv/bbs/scrawl/node3", "/srv/bbs/scrawl/node3"},
      {"/wall", "/wall"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::HomeFor(c.dir), c.home) << c.dir;
  setenv("SCRAWL_HOME", "/srv/other", 1);
  EXPECT_EQ(platform::HomeFor("/srv/bbs/scrawl/wall"), "/srv/other");
}

TEST_F(TrustedPathTest, ACurrentDirectoryBelowAnotherUsersDirectoryEndsTheProgram) {
  ASSERT_EQ(chdir((home + "/nodes/node1").c_str()), 0);
  platform::UseHomeOfCurrentDirectory();
  EXPECT_EQ(platform::HomePath(), home);
  Give(home + "/nodes/node1", kMember);
  EXPECT_HALT(platform::UseHomeOfCurrentDirectory(), 5);
}

TEST_F(TrustedPathTest, FollowLinksEndsAtALinkOfAnotherUserOrInADirectoryOfAnotherUser) {
  ASSERT_EQ(chmod(home.c_str(), 02775), 0);
  platform::SetHome(home);
  ASSERT_EQ(chdir(home.c_str()), 0);
  fs::create_symlink(home + "/wall/scrawl.dat", "scrawl.dat");
  EXPECT_EQ(platform::FollowLinks("scrawl.dat"), home + "/wall/scrawl.dat");
  Give("scrawl.dat", kMember);
  EXPECT_HALT(platform::FollowLinks("scrawl.dat"), 5);
  Give("scrawl.dat", 0);
  Give(home + "/wall", kMember);
  EXPECT_HALT(platform::FollowLinks("scrawl.dat"), 5);
}

}  // namespace
