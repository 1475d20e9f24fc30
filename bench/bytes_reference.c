// SPDX-License-Identifier: Apache-2.0
/* A minimal C program that writes a file's bytes to the caller's line and
   ends when the caller hangs up: what the door's start-up is measured
   against, given the bytes the door sends up to its menu. The least any
   program that sends those bytes must do.
   Usage: bytes_reference_c FILE LINE_FD */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  static char bytes[1 << 16];
  const int in = open(argv[1], O_RDONLY);
  if (in < 0) return 1;
  size_t size = 0;
  for (ssize_t n; size < sizeof bytes && (n = read(in, bytes + size, sizeof bytes - size)) > 0;) size += (size_t)n;
  close(in);
  const int out = atoi(argv[2]);
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(out, bytes + done, size - done);
    if (n <= 0) return 1;
    done += (size_t)n;
  }
  char key;
  while (read(out, &key, 1) > 0) {
  }
  return 0;
}
