// SPDX-License-Identifier: Apache-2.0
/* The FTN exchange's reference: the least each direction does with the
   same bytes.
     ftn_reference import PACKET WALL  reads the packet, walks its packed
       messages (header, four NUL-ended texts, the body), makes an 820-byte
       record of each (its first text line and the sender), writes them all
       in one write, fsyncs the wall and removes the packet.
     ftn_reference export WALL PACKET  reads the wall, writes a packed
       message of each record's lines into a packet, written beside, fsynced
       and renamed. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kRecord = 820, kLines = 10, kLineField = 76, kLineCapacity = 75, kAuthor = 760, kHeader = 58 };

static unsigned char* slurp(const char* path, size_t* size) {
  int fd = open(path, O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) exit(1);
  unsigned char* data = malloc((size_t)st.st_size + 1);
  size_t got = 0;
  while (got < (size_t)st.st_size) {
    ssize_t n = read(fd, data + got, (size_t)st.st_size - got);
    if (n <= 0) exit(1);
    got += (size_t)n;
  }
  close(fd);
  *size = got;
  return data;
}

static void put(const char* path, const unsigned char* data, size_t size) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, data, size) != (ssize_t)size || fsync(fd) != 0 || close(fd) != 0) exit(1);
}

static const unsigned char* text(const unsigned char* at, const unsigned char* end) {
  const unsigned char* nul = memchr(at, 0, (size_t)(end - at));
  if (!nul) exit(1);
  return nul + 1;
}

static int import(const char* packet, const char* wall) {
  size_t size;
  unsigned char* data = slurp(packet, &size);
  const unsigned char* end = data + size;
  const unsigned char* at = data + kHeader;
  size_t count = 0, room = 1024;
  unsigned char* records = calloc(room, kRecord);
  while (at + 2 <= end && (at[0] | at[1]) != 0) {
    const unsigned char* from;
    at += 14;
    at = text(at, end);             /* date */
    at = text(at, end);             /* to */
    from = at;
    at = text(at, end);             /* from */
    at = text(at, end);             /* subject */
    const unsigned char* body = at;
    at = text(at, end);
    if (count == room) {
      records = realloc(records, (room *= 2) * kRecord);
      memset(records + count * kRecord, 0, (room - count) * kRecord);
    }
    unsigned char* r = records + count++ * kRecord;
    const unsigned char* line = memchr(body, '\r', (size_t)(at - body));
    line = line ? line + 1 : body; /* past the AREA line */
    const unsigned char* cr = memchr(line, '\r', (size_t)(at - line));
    size_t length = cr ? (size_t)(cr - line) : 0;
    if (length > kLineCapacity) length = kLineCapacity;
    r[0] = (unsigned char)length;
    memcpy(r + 1, line, length);
    size_t name = strlen((const char*)from);
    r[kAuthor] = (unsigned char)(name > 50 ? 50 : name);
    memcpy(r + kAuthor + 1, from, r[kAuthor]);
  }
  put(wall, records, count * kRecord);
  if (unlink(packet) != 0) return 1;
  free(records);
  free(data);
  return 0;
}

static int export(const char* wall, const char* packet) {
  size_t size;
  unsigned char* data = slurp(wall, &size);
  size_t records = size / kRecord;
  unsigned char* out = calloc(kHeader + records * (14 + 128 + kLines * (kLineCapacity + 1) + 128) + 2, 1);
  size_t n = kHeader;
  out[18] = 2;
  for (size_t i = 0; i < records; ++i) {
    const unsigned char* r = data + i * kRecord;
    out[n] = 2;
    n += 14;
    n += (size_t)sprintf((char*)out + n, "07 Mar 94  00:00:00") + 1;
    n += (size_t)sprintf((char*)out + n, "All") + 1;
    memcpy(out + n, r + kAuthor + 1, r[kAuthor]);
    n += r[kAuthor] + 1u;
    n += (size_t)sprintf((char*)out + n, "Scrawlbox wall") + 1;
    n += (size_t)sprintf((char*)out + n, "AREA:SCRAWLBOX\r\1MSGID: 21:1/101 %08zx\r", i);
    for (int l = 0; l < kLines; ++l) {
      const unsigned char* field = r + l * kLineField;
      if (field[0] == 0) continue;
      memcpy(out + n, field + 1, field[0] < kLineCapacity ? field[0] : kLineCapacity);
      n += field[0] < kLineCapacity ? field[0] : kLineCapacity;
      out[n++] = '\r';
    }
    n += (size_t)sprintf((char*)out + n, "--- x\r * Origin: A (21:1/101)\r") + 1;
  }
  n += 2;
  char temp[4096];
  snprintf(temp, sizeof temp, "%s.tmp", packet);
  put(temp, out, n);
  if (rename(temp, packet) != 0) return 1;
  free(out);
  free(data);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "import") == 0) return import(argv[2], argv[3]);
  if (argc == 4 && strcmp(argv[1], "export") == 0) return export(argv[2], argv[3]);
  return 2;
}
