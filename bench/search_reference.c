// SPDX-License-Identifier: Apache-2.0
/* The search's reference: reads a wall file in 1 MiB blocks and raises the
   letters of every line of every record, the least a text search does.
   Usage: search_reference WALL; prints how many letters it raised. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kRecord = 820, kLines = 10, kLineField = 76, kLineCapacity = 75, kBlock = 1 << 20 };

static unsigned char block[kBlock + kRecord];

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  unsigned long raised = 0;
  size_t held = 0; /* bytes of a record cut by the end of the last block */
  for (;;) {
    ssize_t n = read(fd, block + held, kBlock);
    if (n < 0) return 1;
    if (n == 0) break;
    size_t end = held + (size_t)n;
    size_t at = 0;
    for (; at + kRecord <= end; at += kRecord) {
      for (int line = 0; line < kLines; ++line) {
        unsigned char* field = block + at + line * kLineField;
        size_t length = field[0] < kLineCapacity ? field[0] : kLineCapacity;
        char upper[kLineCapacity];
        for (size_t i = 0; i < length; ++i) {
          unsigned char c = field[1 + i];
          upper[i] = (char)(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        raised += (unsigned long)(length != 0 && upper[0] != 0);
      }
    }
    held = end - at;
    memmove(block, block + at, held);
  }
  close(fd);
  printf("%lu\n", raised);
  return 0;
}
