# SPDX-License-Identifier: Apache-2.0
"""The wall for logon screens and web pages: scrawl-wall export's compact
ANSI lines, its web page rendered by a real browser (headless Chromium)
and compared, cell by cell, with the colours of the door's own reading
screen, and the JSON's id, ISO date and origin."""

import json
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

import harness
import test_wall_files
import visit_support as vs

TOOL = os.path.join(harness.BUILD, "scrawl-wall")
ROW_PIXELS = 20  # the page's line height
# The PC's sixteen colours as its VGA shows them, and pyte's names of the
# eight ANSI colours in their SGR order.
PALETTE = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xaa), (0x00, 0xaa, 0x00), (0x00, 0xaa, 0xaa),
           (0xaa, 0x00, 0x00), (0xaa, 0x00, 0xaa), (0xaa, 0x55, 0x00), (0xaa, 0xaa, 0xaa),
           (0x55, 0x55, 0x55), (0x55, 0x55, 0xff), (0x55, 0xff, 0x55), (0x55, 0xff, 0xff),
           (0xff, 0x55, 0x55), (0xff, 0x55, 0xff), (0xff, 0xff, 0x55), (0xff, 0xff, 0xff)]
ANSI_NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]


def pc_colour(name, bright):
    if name == "default":
        return 0 if not bright else 8
    return ANSI_TO_PC[ANSI_NAMES.index(name)] + (8 if bright else 0)


def read_png(path):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xff
            elif kind == 2:
                line[i] = (line[i] + up) & 0xff
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xff
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xff
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def drawn_in(pixels, fore, back):
    """Whether a glyph in `fore` on `back` is among the pixels: the browser
    smooths its edges, so some pixel must be (nearly) `fore`, or at least a
    blend of the two well over towards it, and never another colour."""
    axis = max(range(3), key=lambda c: abs(fore[c] - back[c]))
    for p in pixels:
        t = (p[axis] - back[axis]) / (fore[axis] - back[axis])
        if t >= 0.75 and all(abs(p[c] - (back[c] + t * (fore[c] - back[c]))) <= 16 for c in range(3)):
            return True
    return False


class WallPage(unittest.TestCase):
    def setUp(self):
        self.node = vs.door_node(self, caller=False)
        self.node.write("scrawl.cfg", harness.config_record("Sam Sysop", "Test BBS", 0, "", 255))
        self.node.write("scrawl.dat",
                        vs.record(["First entry & <its> line", "and a second \u00e9 one"], "JOHN SMITH", "3/7/94")
                        + vs.record(["Hello from over there"], "Alice@Lab BBS A", "1/2/27")
                        + vs.record(["gone"], "<KILL>", "1/2/27")
                        + vs.record(["x" * 75], "M" * 50, "1/3/27"))

    def tool(self, *args):
        done = subprocess.run([TOOL, "--wall", self.node.path, "export"] + list(args), capture_output=True,
                              timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def test_compact_lines_fit_the_rows_newest_last_in_the_reading_screens_colours(self):
        out = self.tool("--format", "ans", "--compact", "--rows", "2")
        screen = harness.Screen(cp437=True)
        screen.feed(out)
        self.assertEqual(screen.row(1), "Alice@Lab BBS A: Hello from over there")
        self.assertEqual(screen.row(2), ("M" * 50 + ": " + "x" * 75)[:79])
        self.assertEqual(screen.row(3), "")
        author, text = screen.cell(1, 1), screen.cell(20, 1)
        self.assertEqual((pc_colour(author.fg, author.bold), pc_colour(author.bg, False)), (14, 4))
        self.assertEqual((pc_colour(text.fg, text.bold), pc_colour(text.bg, False)), (10, 4))
        screen = harness.Screen(cp437=True)
        screen.feed(self.tool("--format", "ans", "--compact"))
        self.assertEqual(screen.row(1), "JOHN SMITH: First entry & <its> line")
        self.assertEqual(screen.row(3).count("x"), 79 - 52)

    def test_json_has_the_id_the_iso_date_and_the_origin(self):
        entries = json.loads(self.tool("--format", "json"))
        self.assertEqual([e["stored_date"] for e in entries], ["3/7/94", "1/2/27", "1/3/27"])
        self.assertEqual([e["date"] for e in entries], ["1994-03-07", "2027-01-02", "2027-01-03"])
        self.assertNotIn("origin", entries[0])
        self.assertEqual(entries[1]["origin"], "Lab BBS A")
        self.assertRegex(entries[0]["id"], "^[0-9a-f]{8}$")
        self.assertEqual(len({e["id"] for e in entries}), 3)
        # The id stays with its entry when the entries before it go.
        self.node.write("scrawl.dat", self.node.read("scrawl.dat")[vs.RECORD:])
        self.assertEqual(json.loads(self.tool("--format", "json"))[0]["id"], entries[1]["id"])

    def screenshot(self, page):
        shot_dir = tempfile.mkdtemp(prefix="scrawl-page-")
        self.addCleanup(shutil.rmtree, shot_dir, True)
        with open(os.path.join(shot_dir, "wall.html"), "wb") as f:
            f.write(page)
        shot = os.path.join(shot_dir, "wall.png")
        browser = shutil.which("chromium")
        self.assertIsNotNone(browser, "chromium is missing: tools/test installs it")
        subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                        "--user-data-dir=" + os.path.join(shot_dir, "profile"), "--window-size=800,400",
                        "--screenshot=" + shot, "file://" + os.path.join(shot_dir, "wall.html")],
                       capture_output=True, timeout=120, check=True)
        return read_png(shot)

    def test_the_page_in_a_browser_has_the_reading_screens_colours(self):
        page = self.tool("--format", "html", "--last", "3")
        text = page.decode("utf-8")
        self.assertNotIn("<script", text.lower())
        self.assertIn("First entry &amp; &lt;its&gt; line", text)
        self.assertIn("and a second \u00e9 one", text)
        self.assertIn("monospace", text)
        width, height, pixels = self.screenshot(page)

        self.node.write("DORINFO1.DEF", harness.dorinfo())
        visit = test_wall_files.Visit(self.node)
        self.addCleanup(visit.close)
        visit.door.type_caller("r")
        visit.door.expect("[A/s/?]")
        visit.door.type_caller("a")
        visit.door.expect("<Q> to quit:")
        door = visit.door.caller_screen
        # The background screen shows beyond the entry's text.
        signature = door.row(7)[:66]
        self.assertEqual(signature[53:], "-- JOHN SMITH", door.text())

        # The page's cell width, from where the signature row's text ends.
        y = 6 * ROW_PIXELS + ROW_PIXELS // 2
        right = max(x for x in range(width) if pixels[y][x] != (0, 0, 0)) + 1
        cell = right / len(signature)

        def page_cell(col, row):
            x0, y0 = int((col - 1) * cell), (row - 1) * ROW_PIXELS
            return [pixels[y][x] for y in range(y0, y0 + ROW_PIXELS) for x in range(x0 + 1, int(x0 + cell) - 1)]

        for col, row in [(1, 1), (8, 1), (2, 2), (5, 3), (1, 4), (3, 7), (1, 7), (54, 7), (58, 7)]:
            shown = door.cell(col, row)
            fore, back = PALETTE[pc_colour(shown.fg, shown.bold)], PALETTE[pc_colour(shown.bg, False)]
            seen = page_cell(col, row)
            what = "cell %d,%d %r" % (col, row, shown.data)
            if shown.data == "\u2588":
                self.assertTrue(drawn_in(seen, fore, back), what + ": the full block in the reading screen's colour")
            else:
                self.assertEqual(seen[0], back, what + ": the reading screen's background")
                if shown.data.strip():
                    self.assertTrue(drawn_in(seen, fore, back), what + ": the glyph in the reading screen's colour")
        self.assertEqual(pixels[2][width - 2], (0, 0, 0), "the page's own background")


if __name__ == "__main__":
    unittest.main()
