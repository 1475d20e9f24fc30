// SPDX-License-Identifier: Apache-2.0
// The walk from the home down: each part of a path looked up in the
// directory held before it (O_PATH, no link followed by the system), its
// owner read from what was opened, links read from the very link that was
// judged, so that nothing changed between a check and its use counts.
#include "platform/files/trusted_path.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "platform/files/file_support.h"
#include "platform/files/files.h"
#include "platform/end/halt.h"

namespace platform {
namespace {

// As the kernel's own limit on links followed in one lookup.
constexpr int kMaxLinkHops = 40;
constexpr int kPathFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

struct Home {
  int fd = -1;
  std::string named;     // absolute, without a trailing '/'
  std::string physical;  // what the descriptor is, links resolved
  unsigned owner = 0;
};
Home home;  // fd -1: the current directory is the home

std::string CurrentDirectory() {
  std::string dir;
  return GetCurrentDir(dir) ? dir : std::string(".");
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Absolute(std::string_view path) {
  if (path.starts_with('/')) return WithoutTrailingSlashes(std::string(path));
  std::string dir = CurrentDirectory();
  if (path.empty() || path == ".") return dir;
  return WithoutTrailingSlashes(dir + (dir == "/" ? "" : "/") + std::string(path));
}

std::string PathOfDescriptor(int fd) {
  char target[PATH_MAX];
  ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
  return n > 0 && n < static_cast<ssize_t>(sizeof target) ? std::string(target, static_cast<size_t>(n)) : std::string();
}

unsigned OwnerOf(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? st.st_uid : 0;
}

// `shown` joined with one more part, for messages.
std::string Join(const std::string& shown, std::string_view name) {
  if (shown.empty()) return std::string(name);
  return shown + (shown.back() == '/' ? "" : "/") + std::string(name);
}

// The rest of `path` once `base` is taken from its front, when `path` lies
// in `base`.
bool Below(const std::string& path, const std::string& base, std::string& rest) {
  if (base.empty() || !path.starts_with(base)) return false;
  if (path.size() != base.size() && path[base.size()] != '/' && base != "/") return false;
  rest = path.substr(base.size());
  return true;
}

// How much of `base` is a directory that `path` (absolute) lies in: all of
// it for a path in `base`, else up to the last directory the two share.
size_t SharedLength(const std::string& path, const std::string& base) {
  if (base.empty()) return 0;
  std::string rest;
  if (Below(path, base, rest)) return base.size();
  size_t shared = 1;  // the root
  for (size_t slash = base.find('/', 1); slash != std::string::npos; slash = base.find('/', slash + 1)) {
    if (!Below(path, base.substr(0, slash), rest)) break;
    shared = slash;
  }
  return shared;
}

// Where a walk of `path` begins: the current directory for a relative
// one; for an absolute one the home when it lies there, else the deepest
// directory it shares with the path to the home, which is as much the
// sysop's own as the home is. What is left to walk goes to `rest`;
// `shown` is the path walked so far.
int StartOf(const std::string& path, std::string& rest, std::string& shown) {
  if (!path.starts_with('/')) {
    // From the current directory where it is the home or in it (checked
    // by CheckCurrentDirectory), else by its whole path.
    const std::string cwd = home.fd >= 0 ? CurrentDirectory() : std::string();
    std::string below;
    if (home.fd >= 0 && !Below(cwd, home.named, below) && !Below(cwd, home.physical, below))
      return StartOf(Absolute(path), rest, shown);
    rest = path;
    shown.clear();
    return OpenRetrying(".", kPathFlags);
  }
  const std::string current = home.fd >= 0 ? std::string() : CurrentDirectory();
  const std::string& named = home.fd >= 0 ? home.named : current;
  const std::string* base = &named;
  size_t shared = SharedLength(path, named);
  if (home.fd >= 0 && SharedLength(path, home.physical) > shared) {
    base = &home.physical;
    shared = SharedLength(path, home.physical);
  }
  shown = base->substr(0, shared);
  rest = path.substr(shared);
  if (shared == base->size() && home.fd >= 0) return OpenAtRetrying(home.fd, ".", kPathFlags);
  return OpenRetrying(shown, kPathFlags);
}

// The next part of `rest`, taken from its front; empty at the end.
std::string NextPart(std::string& rest) {
  for (;;) {
    size_t start = rest.find_first_not_of('/');
    if (start == std::string::npos) {
      rest.clear();
      return std::string();
    }
    size_t end = rest.find('/', start);
    std::string part = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    rest = end == std::string::npos ? std::string() : rest.substr(end);
    if (part != ".") return part;
  }
}

std::string UntrustedDirectory(unsigned owner, const std::string& path) {
  const passwd* user = getpwuid(HomeOwner());
  const std::string owners = user != nullptr && user->pw_name != nullptr ? user->pw_name : std::to_string(HomeOwner());
  return "a directory of " + UserText(owner) + ", not of root, this program's user or the home's owner, not used"
         " (mend: chown " + owners + " " + path + " if it is to be trusted, else move it aside)";
}

// One step: the directory `part` in `fd`, which then holds it. False with
// `refusal` or errno; a link the rule follows (where `links` allows one)
// puts its target in front of `rest`, or starts the walk again for an
// absolute one.
bool Step(int& fd, std::string& shown, const std::string& part, std::string& rest, int& hops, Refusal& refusal,
          bool links = true) {
  std::string name = part;
  int next = part == ".." ? OpenAtRetrying(fd, "..", kPathFlags) : -1;
  if (part != "..") {
    next = OpenAtRetrying(fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    // DOS names: the entry that matches without regard to case.
    if (next < 0 && errno == ENOENT && FindIgnoringCaseAt(fd, part, name))
      next = OpenAtRetrying(fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  }
  if (next < 0) return false;
  const std::string path = Join(shown, name);
  struct stat st;
  if (fstat(next, &st) != 0) {
    close(next);
    return false;
  }
  if (S_ISLNK(st.st_mode) && !links) {
    close(next);
    refusal = {path, "a symbolic link, not followed"};
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    char target[PATH_MAX];
    const bool trusted = TrustedLink(fd, st);
    ssize_t n = trusted ? readlinkat(next, "", target, sizeof target) : -1;
    close(next);
    if (!trusted) {
      refusal = {path, kUntrustedLink};
      return false;
    }
    if (n <= 0 || n == static_cast<ssize_t>(sizeof target) || ++hops > kMaxLinkHops) {
      errno = n < 0 ? errno : ELOOP;
      return false;
    }
    std::string followed(target, static_cast<size_t>(n));
    if (!rest.empty()) followed += "/" + rest;
    if (followed.starts_with('/')) {
      close(fd);
      fd = StartOf(followed, rest, shown);
      return fd >= 0;
    }
    rest = followed;
    return true;
  }
  if (!S_ISDIR(st.st_mode)) {
    close(next);
    errno = ENOTDIR;
    return false;
  }
  if (!TrustedOwner(st.st_uid)) {
    close(next);
    refusal = {path, UntrustedDirectory(st.st_uid, path)};
    return false;
  }
  close(fd);
  fd = next;
  shown = path;
  return true;
}

// The held directory, open for reading where it may be: a search right
// alone is enough to work in it, reading lets it be synced and listed.
int Readable(int fd) {
  int readable = OpenAtRetrying(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return fd;
  close(fd);
  return readable;
}

}  // namespace

void SetHome(std::string_view path) {
  if (home.fd >= 0) close(home.fd);
  home = Home{};
  if (path.empty()) return;
  home.named = Absolute(path);
  home.fd = OpenRetrying(home.named, kPathFlags);
  if (home.fd < 0) return;  // nothing is below a home that is not there
  home.physical = PathOfDescriptor(home.fd);
  home.owner = OwnerOf(home.fd);
}

std::string HomePath() { return home.fd >= 0 ? home.named : CurrentDirectory(); }

unsigned HomeOwner() {
  if (home.fd >= 0) return home.owner;
  struct stat st;
  return stat(".", &st) == 0 ? st.st_uid : geteuid();
}

std::string HomeFor(std::string_view dir) {
  const std::string given = GetEnv("SCRAWL_HOME");
  if (!given.empty()) return Absolute(given);
  std::string path = WithoutTrailingSlashes(std::string(dir));
  auto parent = [](const std::string& p) { return DirectoryOf(p); };
  auto last = [](const std::string& p) { return p.substr(p.rfind('/') + 1); };
  const std::string leaf = last(path);
  const bool node = leaf.size() > 4 && leaf.starts_with("node") &&
                    leaf.find_first_not_of("0123456789", 4) == std::string::npos;
  if (node && path.rfind('/') != 0 && last(parent(path)) == "nodes") return parent(parent(path));
  if (leaf == "wall" && path.rfind('/') != 0) return parent(path);
  return path;
}

void UseHomeOfCurrentDirectory() {
  const std::string cwd = CurrentDirectory();
  SetHome(HomeFor(cwd));
  std::string rest;
  // Not below its home (SCRAWL_HOME elsewhere): it is its own.
  if (home.fd < 0 || (!Below(cwd, home.physical, rest) && !Below(cwd, home.named, rest))) SetHome(cwd);
  CheckCurrentDirectory();
}

void CheckCurrentDirectory() {
  const std::string cwd = CurrentDirectory();
  std::string rest;
  if (home.fd < 0 || (!Below(cwd, home.physical, rest) && !Below(cwd, home.named, rest))) return;
  Refusal refusal;
  int fd = OpenTrustedDirectory(cwd, refusal);
  if (refusal) RunError(5, refusal.path, refusal.why);
  struct stat held, here;
  const bool same = fd >= 0 && fstat(fd, &held) == 0 && stat(".", &here) == 0 && held.st_dev == here.st_dev &&
                    held.st_ino == here.st_ino;
  if (fd >= 0) close(fd);
  if (!same) RunError(5, cwd, "not the directory of that name in the home " + home.named + ", not used");
}

bool TrustedOwner(unsigned uid) { return uid == 0 || uid == geteuid() || uid == HomeOwner(); }

bool TrustedLink(int dirFd, const struct stat& link) {
  if (TrustedOwner(link.st_uid)) return true;
  struct stat dir;
  if (fstat(dirFd, &dir) != 0) return false;
  return link.st_uid == dir.st_uid || (dir.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string UserText(unsigned uid) {
  // Formatted, not joined: the compiler would build a short "user " from
  // immediates, which reads in the machine code as a word run into the next.
  const passwd* user = getpwuid(uid);
  char text[160];
  if (user == nullptr || user->pw_name == nullptr)
    std::snprintf(text, sizeof text, "user %u", uid);
  else
    std::snprintf(text, sizeof text, "user %.100s (%u)", user->pw_name, uid);
  return text;
}

int OpenTrustedDirectory(const std::string& path, Refusal& refusal) {
  refusal = {};
  std::string rest, shown;
  int fd = StartOf(path.empty() ? std::string(".") : path, rest, shown);
  int hops = 0;
  while (fd >= 0) {
    const std::string part = NextPart(rest);
    if (part.empty()) return Readable(fd);
    if (!Step(fd, shown, part, rest, hops, refusal)) break;
  }
  const int err = errno;
  if (fd >= 0) close(fd);
  errno = refusal ? EACCES : err;
  return -1;
}

int OpenTrustedDirectoryIn(int parentFd, const std::string& name, const std::string& shown, Refusal& refusal) {
  refusal = {};
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    errno = EINVAL;
    return -1;
  }
  int fd = OpenAtRetrying(parentFd, ".", kPathFlags);
  std::string rest, at = shown;
  int hops = 0;
  if (fd >= 0 && Step(fd, at, name, rest, hops, refusal, false)) return Readable(fd);
  const int err = errno;
  if (fd >= 0) close(fd);
  errno = refusal ? EACCES : err;
  return -1;
}

int OpenTrustedFile(const std::string& path, Refusal& refusal, bool& regular, LinkRule rule) {
  regular = false;
  std::string at = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    Directory dir;
    if (!dir.OpenTrusted(DirectoryOf(at), refusal)) return -1;
    const size_t slash = at.rfind('/');
    const std::string entry = dir.Find(slash == std::string::npos ? at : at.substr(slash + 1));
    const std::string shown = dir.PathOf(entry);
    int fd = OpenAtRetrying(dir.Descriptor(), entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno != ELOOP) return -1;
    struct stat st;
    if (fd >= 0) {
      if (fstat(fd, &st) != 0) {
        close(fd);
        return -1;
      }
      // A file that stands there itself is the directory's; one a link
      // leads to is shown only when trusted as the link is.
      if (rule == LinkRule::kShown && hop > 0 && !TrustedOwner(st.st_uid)) {
        close(fd);
        refusal = {shown, "a file of " + UserText(st.st_uid) +
                              ", not of root, this program's user or the home's owner, not shown"};
        return -1;
      }
      regular = S_ISREG(st.st_mode);
      // Non-blocking was only for the open.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    // A link: read from the very link judged.
    char target[PATH_MAX];
    const int link = OpenAtRetrying(dir.Descriptor(), entry, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    ssize_t n = -1;
    if (link >= 0 && fstat(link, &st) == 0 && S_ISLNK(st.st_mode)) {
      if (rule == LinkRule::kHome && !TrustedLink(dir.Descriptor(), st)) {
        close(link);
        refusal = {shown, kUntrustedLink};
        return -1;
      }
      if (rule == LinkRule::kShown && !TrustedOwner(st.st_uid)) {
        close(link);
        refusal = {shown, "a link of " + UserText(st.st_uid) +
                              ", not of root, this program's user or the home's owner, not followed"};
        return -1;
      }
      n = readlinkat(link, "", target, sizeof target);
    }
    if (link >= 0) close(link);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof target)) {
      errno = ENOENT;  // gone, or not a link after all: looked at again by the caller
      return -1;
    }
    const std::string next(target, static_cast<size_t>(n));
    at = next.starts_with('/') || slash == std::string::npos ? next : at.substr(0, slash + 1) + next;
  }
  errno = ELOOP;
  return -1;
}

}  // namespace platform
