// SPDX-License-Identifier: Apache-2.0
// A minimal C++ program that writes a file's bytes to the caller's line and
// ends when the caller hangs up: what the door's start-up and memory are
// measured against, given the bytes the door sends up to its menu. Like the
// door it is linked with the C++ standard library, whose loading is part of
// every start.
// Usage: bytes_reference FILE LINE_FD
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const int out = std::atoi(argv[2]);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(out, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return 1;
    done += static_cast<size_t>(n);
  }
  char key;
  while (read(out, &key, 1) > 0) {
  }
  return 0;
}
