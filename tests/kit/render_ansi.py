#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""Renders a screen file with pyte, an independent VT emulator, the way the
door's ShowFile and a PC console show it, and prints the 25 rows of the
80 x 25 screen as UTF-8.

The file is first read as DOS reads text: ^Z ends it, and every line, ended
by CR LF, a lone LF or a lone CR (or by nothing, at the end), is sent with
one CR LF.

Differences between ANSI.SYS on a PC and a VT terminal, each allowed here
and nothing else:
1. ANSI.SYS wraps as soon as column 80 is written; a VT terminal defers the
   wrap until the next printable character. So a line of exactly 80
   characters followed by CR LF leaves an empty line on the PC.
2. ANSI.SYS draws control bytes it does not act on as their code page 437
   glyphs (0x18 is an up arrow); a VT terminal ignores them. Likewise DEL
   (0x7F) is drawn as a house.
3. ESC [2J clears the screen and homes the cursor on the PC; a VT terminal
   leaves the cursor where it was.
4. ESC [s and ESC [u save and restore the cursor on the PC; the VT forms
   are ESC 7 and ESC 8.
Screen files with ShowFile's own control codes (^A-^F, ^K, ^L, ^W) are
refused: those are not terminal behaviour.
"""
import re
import sys

import pyte

# Code page 437 glyphs of the bytes 0x00-0x1F.
GLYPHS = (" \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
          "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")
ACTED_ON = {7, 8, 9, 10, 13, 27}  # BEL, BS, TAB, LF, CR, ESC
SHOWFILE_CODES = {1, 2, 3, 4, 5, 6, 11, 12, 23}


class PcScreen(pyte.Screen):
    def draw(self, data):
        for char in data:
            super().draw(char)
            if self.cursor.x == self.columns:  # difference 1
                self.carriage_return()
                self.linefeed()


def stream_of(data):
    data = data.split(b"\x1a", 1)[0]
    lines = re.split(rb"\r\n|\n|\r", data)
    if lines[-1] == b"":
        lines.pop()
    return b"".join(line + b"\r\n" for line in lines)


def main(path):
    data = stream_of(open(path, "rb").read())
    codes = SHOWFILE_CODES.intersection(data)
    if codes:
        sys.exit("%s holds ShowFile control codes %s" % (path, sorted(codes)))
    text = data.decode("cp437")
    text = "".join(GLYPHS[ord(c)] if ord(c) < 32 and ord(c) not in ACTED_ON else c for c in text)
    text = text.replace("\x7f", "\u2302")  # difference 2
    text = re.sub(r"\x1b\[2[Jj]", "\x1b[2J\x1b[H", text)  # difference 3
    text = text.replace("\x1b[s", "\x1b7").replace("\x1b[u", "\x1b8")  # difference 4
    screen = PcScreen(80, 25)
    pyte.Stream(screen).feed(text)
    sys.stdout.write("\n".join(screen.display) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
