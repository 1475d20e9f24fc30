// SPDX-License-Identifier: Apache-2.0
// Where the wall lives. Every node may see "scrawl.dat" as a symbolic link
// to one shared file; the lock and the trimming's temporary file stand
// beside that real file, so that all nodes meet on the same ones.
#pragma once
#include <string>
#include <string_view>

namespace wall {

constexpr char kWallName[] = "scrawl.dat";
constexpr char kTempName[] = "scrawl.tmp";
constexpr char kLockName[] = "scrawl.lck";

// The real wall file: "scrawl.dat" found without regard to case, then
// followed through any symbolic links. One that is there but is not a
// regular file ends the program (platform::NotARegularFile).
std::string WallPath();
// The same for a wall of another name or place.
std::string RegularWallPath(std::string_view name);
// The real file of a wall of another name or place, found the same way;
// what kind of file it is is for the caller to check.
std::string WallPath(std::string_view name);
// A file of the given name in the directory of the real wall, found
// without regard to case.
std::string BesideWall(const std::string& wallPath, const char* name);
// The wall's own name in its directory.
std::string WallName(const std::string& wallPath);

}  // namespace wall
