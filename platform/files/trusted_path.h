// SPDX-License-Identifier: Apache-2.0
// The trust rule for whole paths. A program that may run as root reaches
// every file of the door home by opening its directories one at a time from
// the home down, each in the one above it and never through a link the rule
// does not follow, and holds each open, so that no rename meanwhile changes
// what it works in. A directory is used only when it is the home itself or
// belongs to root, the program's own user or the home's owner: one of
// anybody else, in a place they may write, may have been put there to lead
// the program to files of their choosing. A path that is refused is one
// line naming it and its owner, and nothing is done through it.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Why the rule did not use a path: the path as far as it was walked, and
// the reason, which names the owner and, for a directory, the mend.
struct Refusal {
  std::string path;
  std::string why;
  // "PATH: WHY", the one line a program gives.
  std::string Line() const { return path + ": " + why; }
  explicit operator bool() const { return !why.empty(); }
};

// The text of a link the rule does not follow.
constexpr char kUntrustedLink[] = "a link of another user in a shared directory, not followed";

// The home the rule starts from, opened as named (what leads to it is the
// sysop's own); its owner is trusted from then on. An empty path, and a
// program that sets none, has the current directory as its home.
void SetHome(std::string_view path);
// The home as named (absolute) and its owner.
std::string HomePath();
unsigned HomeOwner();
// The home of a program not told one: SCRAWL_HOME when it is set, else
// the home of the node wrapper's layout that `dir` (absolute) lies in:
// HOME for HOME/nodes/nodeN and HOME/wall, `dir` itself for anything else.
std::string HomeFor(std::string_view dir);
// The home of the current directory (HomeFor), set, and the current
// directory checked against it: the home itself, or reached from it by the
// rule. A refusal ends the program with run-time error 5 and its line.
void UseHomeOfCurrentDirectory();
// The current directory, where it is the home or lies in it, checked the
// same way (a path relative to it then starts there; from anywhere else,
// by its whole path). A refusal ends the program likewise.
void CheckCurrentDirectory();

// Root, the program's user or the home's owner.
bool TrustedOwner(unsigned uid);
// Whether the rule follows the link `link` (lstat'd) that stands in the
// directory open as `dirFd`: one of a trusted owner or of that directory's
// owner, or in a directory nobody but its owner may write.
bool TrustedLink(int dirFd, const struct stat& link);
// "user NAME (N)", or "user N" when the system knows no name.
std::string UserText(unsigned uid);

// The directory at `path` reached by the rule, as a descriptor (O_PATH,
// or open for reading where it may be) that the caller closes; -1 with
// `refusal` set when the rule refuses it or something on the way, -1 with
// errno and no refusal when it is not there. An absolute path starts in
// the home when it lies there, else in the deepest directory it shares
// with the path to the home; a relative one in the current directory.
int OpenTrustedDirectory(const std::string& path, Refusal& refusal);
// The directory `name` in the directory open as `parentFd` (shown as
// `shown` in a refusal), by the same rule; never through a link.
int OpenTrustedDirectoryIn(int parentFd, const std::string& name, const std::string& shown, Refusal& refusal);

// Which links a file is read through.
enum class LinkRule : unsigned char {
  // A file of the home (the drop file): the links the rule follows to a
  // directory (TrustedLink).
  kHome,
  // What is shown to callers: each link on the way, and the file a link
  // leads to, of root, the program's user or the home's owner.
  kShown,
};

// The file at `path` opened for reading (never blocking on a FIFO or a
// device): its directories reached as above, its links followed only as
// `rule` says. -1 with `refusal` when the rule refuses it, -1 with errno
// and no refusal when it is not there; `regular` tells what was opened.
int OpenTrustedFile(const std::string& path, Refusal& refusal, bool& regular, LinkRule rule = LinkRule::kShown);

// A settings or state file read only when it is a regular file of root,
// the program's user or the home's owner, of at most `most` bytes, reached
// by the trust rule (links judged by it, the last not followed when it
// leads nowhere the rule allows). False when there is none; `refused`
// says why one that is there is not read (empty when it was).
bool ReadOwnedFile(const std::string& path, uint64_t most, std::string& bytes, std::string& refused);

}  // namespace platform
