// SPDX-License-Identifier: Apache-2.0
// Files and directories as DOS gives them to a program: names are not
// case-sensitive, '\' and '/' both separate, and a failed operation ends the
// program with the DOS run-time error (RunError). Tests inject failures
// through SetFileFault.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/trusted_path.h"

namespace platform {

constexpr char kDirSeparator = '/';
// A configured DOS path may use either.
constexpr bool IsDirSeparator(char c) { return c == '\\' || c == '/'; }

// A DOS name as a Linux path: separators made '/', and each part that does
// not exist as spelled replaced by the entry of its directory that matches
// it without regard to case (A-Z only, as DOS folds). A name that matches
// nothing keeps its spelling (so that a file created under it gets that
// name). Drive letters ("C:\BBS") are not understood.
std::string ResolvePath(std::string_view dosName);

// The DOS run-time error code for an errno value (2, 3, 4, 5, 100, 101...).
int DosErrorCode(int err, bool writing);

// The seam for tests: called before every operation with the resolved
// path (a rename's source); a non-zero errno makes the operation fail as if
// the system had returned it. (Tests run as root, where permissions stop no
// open.)
enum class FileOp { kOpen, kCreate, kRead, kWrite, kSeek, kClose, kErase, kRename, kFlush, kLock };
using FileFault = std::function<int(FileOp op, const std::string& path)>;
void SetFileFault(FileFault fault);  // an empty function removes it

// The run-time error of a name that leads to something other than a
// regular file (a directory, a FIFO, a device, or a link where none may
// be): code 5, as DOS answers for a directory opened as a file, with the
// text "not a regular file".
[[noreturn]] void NotARegularFile(std::string_view path);

class Directory;

// A typed DOS file of fixed-size records. Each failing operation is a
// run-time error naming the file. Records live in regular files only: a
// name that leads to anything else is NotARegularFile, and nothing is read
// from it or written to it. A file created in a set-group-ID directory (one
// a group shares) is made readable and writable by that group whatever
// the umask, so that the other users of the group can use it too.
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();  // closes without error report, for unwinding tests only

  // An existing file, for reading and writing (sharing deny-none).
  void Reset(std::string_view name, unsigned recordSize);
  // An existing file, for reading only: one the program may not write (an
  // installed sample).
  void ResetForReading(std::string_view name, unsigned recordSize);
  // A new empty file, or an existing one truncated.
  void Rewrite(std::string_view name, unsigned recordSize);
  // A new empty file that no one else can have prepared: whatever stands
  // under the name, a file or a symbolic link, is removed first (a link is
  // not followed), and the file is then created exclusively.
  void CreateFresh(std::string_view name, unsigned recordSize);
  // The file a lock is taken on, in records of one byte: opened for reading
  // only (a lock needs no more), never through a symbolic link, and created
  // exclusively when there is none, so never through one either.
  void OpenLockFile(std::string_view name);
  // The same four in a directory held open, the name found there without
  // regard to case and never followed as a symbolic link. ResetIn and
  // OpenOrCreateIn are false, with nothing opened, when the name is a link
  // (one put in place of a file after its path was checked); the caller
  // decides what becomes of it.
  bool ResetIn(const Directory& dir, std::string_view name, unsigned recordSize);
  // An existing file, or a new empty one when there is none; never
  // truncated.
  bool OpenOrCreateIn(const Directory& dir, std::string_view name, unsigned recordSize);
  void CreateFreshIn(const Directory& dir, std::string_view name, unsigned recordSize);
  void OpenLockFileIn(const Directory& dir, std::string_view name);
  // One whole record at the file position; a short read is error 100.
  void Read(void* record);
  // Up to `count` whole records from record `first` on, in one read where
  // the system allows; the file position does not move. Returns how many
  // whole records there were: fewer at the end of the file, where a part
  // of a record counts as none.
  uint32_t ReadAt(uint32_t first, void* records, uint32_t count);
  // A write that fails part-way takes back what it added to the file, so
  // that a full disk never leaves a part of a record behind.
  void Write(const void* record);
  // `count` records in one write, taken back as a whole when it fails.
  void WriteRecords(const void* records, uint32_t count);
  void Seek(uint32_t record);
  uint32_t FileSize();  // whole records
  uint64_t SizeInBytes();
  uint32_t FilePos();  // in records
  bool Eof();
  // Data and size on disk before going on (fsync).
  void Flush();
  void Close();

  // An advisory lock on the whole file (flock), held until Unlock or Close.
  // Other holders are the door's processes on other nodes as well as
  // another DosFile of this process on the same file. Nothing waits for
  // it without a bound.
  // The lock if no one else holds it, at once; false when another does.
  bool TryLock();
  // Waits in the clock's wait for the lock at most `timeoutMs`, in turn
  // with the other waiters; false when the time passed first. A signal
  // that ends the program ends it here.
  bool LockWithin(unsigned timeoutMs);
  void Unlock();

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  const std::string& Path() const { return path_; }

 private:
  enum class How { kExisting, kReadOnly, kTruncated, kFresh, kLock, kNoLink, kNoLinkOrNew };
  // False only for a link under a kNoLink or kNoLinkOrNew name.
  bool Open(std::string_view name, unsigned recordSize, How how, const Directory* dir = nullptr);
  // The descriptor opened the way `how` says, or -1 with errno; `created`
  // tells whether this call made the file. `path` is taken in `at`.
  static int OpenAs(int at, const std::string& path, How how, bool& created);
  void ReopenForNfsLock();
  int fd_ = -1;
  unsigned recordSize_ = 1;
  std::string path_;
};

// A directory held open, so that the files opened, created and renamed in
// it are those of that directory however its path changes meanwhile (the
// wall, its lock and the trim's temporary file). It is reached by the trust
// rule for whole paths (platform/files/trusted_path.h).
class Directory {
 public:
  Directory() = default;
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  ~Directory();

  // The directory of the file at `filePath` (the current one for a bare
  // name); a run-time error when it cannot be opened, and run-time error 5
  // with the rule's line when the rule refuses it.
  void OpenOf(std::string_view filePath);
  // The directory at `path`, reached by the rule. False, with nothing
  // open, and `refusal` set when the rule refuses it or a directory or a
  // link on the way; false with errno and no refusal when it is not there.
  bool OpenTrusted(std::string_view path, Refusal& refusal);
  // The directory `name` in `parent`, found there without regard to case,
  // never through a link and under the same rule; made with `makeMode`
  // (less the umask) when there is none and `makeMode` is not 0.
  bool OpenIn(const Directory& parent, std::string_view name, Refusal& refusal, unsigned makeMode = 0);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  // Who owns it.
  unsigned Owner() const;
  // The entry of that name as spelled there (found without regard to
  // case), and its path for messages.
  std::string Find(std::string_view name) const;
  std::string PathOf(std::string_view entry) const { return prefix_ + std::string(entry); }
  // The path it was reached by, "." for the current directory.
  std::string Path() const { return prefix_.empty() ? std::string(".") : prefix_.substr(0, prefix_.size() - 1); }
  // The names it holds ("." and ".." left out), in no set order; empty
  // when it may not be read.
  std::vector<std::string> Entries() const;
  // Whether `name` there is, itself and not through a link, the file open
  // as `file`: the same device and inode.
  bool Names(std::string_view name, const DosFile& file) const;
  // Replaces `to` by `from` at once, both in this directory, then makes
  // the change durable (fsync of the directory).
  void Rename(std::string_view from, std::string_view to) const;
  // Moves `from` here to `to` in `target` (both held), replacing what
  // stands there, durable in both; a run-time error when it fails.
  void MoveTo(std::string_view from, const Directory& target, std::string_view to) const;
  // Removes the entry `name` (a link itself, never what it leads to); a
  // run-time error when it fails.
  void Erase(std::string_view name) const;

 private:
  bool Hold(int fd, std::string prefix);
  int fd_ = -1;
  std::string prefix_;  // the path up to and with its separator; empty for "."
};

// Reads DOS text: a line ends at CR LF, a lone LF or a lone CR; a last line
// without an end still counts; ^Z ends the file.
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // False when the file cannot be opened (nothing is reported).
  bool Open(std::string_view name);
  // The same for a file that must be a regular one (a link to one is
  // fine): false when there is nothing to open; a directory, a FIFO or a
  // device of that name is NotARegularFile, before anything is read.
  bool OpenRegular(std::string_view name);
  // The same by the trust rule (OpenTrustedFile), its links followed as
  // `rule` says: false with `refusal` set when the rule refuses it, and
  // nothing is read.
  bool OpenTrusted(std::string_view name, Refusal& refusal, LinkRule rule = LinkRule::kShown);
  // The next line without its end, at most `maxLength` characters of it
  // (the rest of a longer line is skipped); false at the end of the file.
  // A read error is a run-time error.
  bool ReadLine(std::string& line, size_t maxLength = SIZE_MAX);
  void Close();
  const std::string& Path() const { return path_; }

 private:
  bool Start(std::string_view name);
  bool Fill();
  int fd_ = -1;
  std::string path_;
  char buffer_[4096];
  size_t pos_ = 0;
  size_t end_ = 0;
  bool ended_ = false;
  bool lastWasCr_ = false;
};

// The file `name` in `dir` replaced as a whole: `fill` writes the new
// records into a fresh file `tempName` beside it (never through a link
// planted under that name), which takes the mode and owner of `like` when
// that is open, is flushed, and is put in place by one rename; the
// directory is synced, so that the new file is there after a crash and the
// old one stays whole until then.
void ReplaceFile(const Directory& dir, std::string_view name, std::string_view tempName, unsigned recordSize,
                 const DosFile& like, const std::function<void(DosFile& temp)>& fill);
// The same for the file at `path`, in its own directory.
void ReplaceFile(std::string_view path, std::string_view tempName, unsigned recordSize, const DosFile& like,
                 const std::function<void(DosFile& temp)>& fill);
// The same with `bytes` as the whole new file, which takes the mode and
// owner of the file it replaces, where there is one.
void ReplaceFile(std::string_view path, std::string_view tempName, std::string_view bytes);
// fsync of the directory, so that a rename or a removal in it is on the
// disk before the next step relies on it: best effort, as some file
// systems refuse it.
void SyncDirectory(std::string_view dir);

// True when the name is not empty and names a file that can be opened for
// reading; never an error.
bool CanOpenForReading(std::string_view name);
// A directory search with every attribute allowed: any entry of that name
// (a symbolic link counts by what it leads to).
bool EntryExists(std::string_view name);
// What a name leads to, links followed.
enum class EntryKind { kNone, kFile, kDirectory, kOther };
EntryKind KindOf(std::string_view name);
// Appends one line (and CR LF) to a text log by the rule of every log
// (platform/logs/log_file.h): control characters replaced, never through a link,
// only to a regular file, created only where nothing stands. Returns null;
// or, having written nothing, why the name is no safe log. Any other
// failure is a run-time error.
const char* AppendTextLine(std::string_view name, std::string_view line);
void EraseFile(std::string_view name);
// Replaces `to` at once if it exists (one atomic rename).
void RenameFile(std::string_view from, std::string_view to);
// Gives a file about to replace `like` the mode, group and (where the
// process may) owner of `like`, so that the replacement stays open to every
// node that could use the old one. Best effort: nothing fails.
void TakeModeAndOwner(const DosFile& file, std::string_view like);
// The same from a file held open.
void TakeModeAndOwner(const DosFile& file, const DosFile& like);
// The file a chain of symbolic links leads to, each relative target taken
// from its link's directory (the name itself when it is none), each link's
// directory reached by the trust rule and each link judged by it
// (TrustedLink): a refused directory or link is run-time error 5.
std::string FollowLinks(std::string_view name);
// The names in the directory at `dir` ("." and ".." left out), in no set
// order; empty when it cannot be read.
std::vector<std::string> NamesIn(std::string_view dir);
// The directory part of `path`, "." when it has none.
std::string DirectoryOf(const std::string& path);

bool GetCurrentDir(std::string& dir);
// An empty name changes nothing, as on DOS.
bool ChangeDir(std::string_view dir);
// Empty when the variable is not set.
std::string GetEnv(const char* name);
// The program's own directory, ending in the separator.
std::string ProgramDir();
// Whether this process may create files in the directory.
bool DirectoryWritable(std::string_view dir);

}  // namespace platform
