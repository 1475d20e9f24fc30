// SPDX-License-Identifier: Apache-2.0
/* An independent terminal library interpreting a screen file into an
   80 x 25 screen: the reference for the rate at which the door shows a
   screen, which does this work and sends the bytes too. Prints, for each
   round, the seconds that interpreting the whole file took (reading it
   is not counted).
   Usage: vterm_reference FILE ROUNDS */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <vterm.h>

enum { kRows = 25, kCols = 80, kChunk = 4096 }; /* the door reads screens 4 KiB at a time */

static double Seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  FILE* f = fopen(argv[1], "rb");
  if (f == NULL) return 1;
  size_t size = 0, capacity = 1 << 20;
  char* bytes = malloc(capacity);
  for (size_t n; bytes != NULL && (n = fread(bytes + size, 1, capacity - size, f)) > 0;) {
    size += n;
    if (size == capacity) bytes = realloc(bytes, capacity *= 2);
  }
  fclose(f);
  if (bytes == NULL) return 1;
  const int rounds = atoi(argv[2]);
  for (int round = 0; round < rounds; ++round) {
    VTerm* vt = vterm_new(kRows, kCols);
    vterm_set_utf8(vt, 0); /* screens are code page 437, a byte a character */
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    const double start = Seconds();
    for (size_t done = 0; done < size;) {
      size_t n = size - done < kChunk ? size - done : kChunk;
      done += vterm_input_write(vt, bytes + done, n);
    }
    printf("%.9f\n", Seconds() - start);
    vterm_free(vt);
  }
  free(bytes);
  return 0;
}
