// The few file operations the FTN exchange needs beyond the platform's
// records: a whole file read or put in place, a directory's names, and a
// directory's own entries flushed, so that a rename or a removal is on
// the disk before the next step relies on it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ftn {

// False when there is no such file; a failed read is a run-time error.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// `bytes` written to a fresh file beside `path`, flushed and renamed over
// it, the directory flushed after. `tempPath` defaults to path + ".tmp".
void ReplaceFile(const std::string& path, std::string_view bytes, const std::string& tempPath = {});
// The names in `dir` (no "." or ".."), sorted; empty when it cannot be read.
std::vector<std::string> DirectoryNames(const std::string& dir);
// fsync of the directory: best effort, as some file systems refuse it.
void SyncDirectory(const std::string& dir);
// The directory part of `path`, "." when it has none.
std::string DirectoryOf(const std::string& path);

}  // namespace ftn
