// SPDX-License-Identifier: Apache-2.0
/* The floor of the caller's wait from Q to the goodbye: with the wall held
   open (as the door holds it until its goodbye is out), waits for one byte
   on the caller's line, reads the newest KEEP records from the wall's end,
   writes them into a file beside it in one write, syncs it, renames it over
   the wall, syncs the directory, sends the goodbye's bytes and only then
   lets go of the old wall. The least a trim that keeps the wall whole at
   every moment does, on the same kind of line as the door's.
   Usage: goodbye_reference WALL TEMP DIRECTORY KEEP GOODBYE FD */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

enum { kRecord = 820 };

int main(int argc, char** argv) {
  if (argc < 7) return 2;
  const char* goodbye = argv[5];
  const size_t keep = (size_t)atol(argv[4]);
  const int line = atoi(argv[6]);
  int wall = open(argv[1], O_RDONLY);
  if (wall < 0) return 1;
  const off_t size = lseek(wall, 0, SEEK_END);
  const size_t bytes = keep * kRecord;
  if (size < (off_t)bytes) return 1;
  char* kept = malloc(bytes);
  char key;
  if (kept == NULL || read(line, &key, 1) != 1) return 1;
  if (pread(wall, kept, bytes, size - (off_t)bytes) != (ssize_t)bytes) return 1;
  int temp = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (temp < 0 || write(temp, kept, bytes) != (ssize_t)bytes || fsync(temp) != 0 || close(temp) != 0) return 1;
  if (rename(argv[2], argv[1]) != 0) return 1;
  int dir = open(argv[3], O_RDONLY | O_DIRECTORY);
  if (dir < 0 || fsync(dir) != 0 || close(dir) != 0) return 1;
  if (send(line, goodbye, strlen(goodbye), MSG_NOSIGNAL) != (ssize_t)strlen(goodbye)) return 1;
  close(wall);
  free(kept);
  return 0;
}
