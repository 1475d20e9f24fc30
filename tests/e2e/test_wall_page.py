# SPDX-License-Identifier: Apache-2.0
"""The wall for logon screens, web sites and feed readers: scrawl-wall
export's compact ANSI lines, its web page rendered by a real browser
(headless Chromium) at a phone's and a desktop's width and compared, cell
by cell, with the colours of the door's own reading screen, the fragment
pasted into a page of its own, the Atom feed read by a real feed parser
(feedparser), and the JSON's id, ISO date and origin."""

import functools
import http.server
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile
import threading
import unittest
import zlib

import feedparser

import harness
import test_wall_files
import visit_support as vs

TOOL = os.path.join(harness.BUILD, "scrawl-wall")
ROW_PIXELS = 20  # the page's line height
BOX_PADDING = 8  # between an entry's box and its text
RED = (0xaa, 0x00, 0x00)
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


def first_red(pixels):
    """(x, y) of the top left corner of the first entry's box."""
    for y, row in enumerate(pixels):
        if RED in row:
            return row.index(RED), y
    raise AssertionError("no entry box on the page")


class Browser:
    """Headless Chromium on pages of a scratch directory, served over
    loopback so that a measuring page may look into the page it frames."""

    def __init__(self, test):
        self.dir = tempfile.mkdtemp(prefix="scrawl-page-")
        test.addCleanup(shutil.rmtree, self.dir, True)
        self.pages = 0
        self.binary = shutil.which("chromium")
        test.assertIsNotNone(self.binary, "chromium is missing: tools/test installs it")
        handler = functools.partial(QuietHandler, directory=self.dir)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        test.addCleanup(self.server.server_close)
        test.addCleanup(self.server.shutdown)

    def put(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8"))
        return "http://127.0.0.1:%d/%s" % (self.server.server_address[1], name)

    def run(self, width, height, *what):
        return subprocess.run([self.binary, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                               "--user-data-dir=" + os.path.join(self.dir, "profile"),
                               "--window-size=%d,%d" % (width, height)] + list(what),
                              capture_output=True, timeout=120, check=True)

    def screenshot(self, name, page, width, height=320):
        self.pages += 1
        url = self.put("%d-%s" % (self.pages, name), page)
        shot = os.path.join(self.dir, name + ".png")
        self.run(width, height, "--screenshot=" + shot, url)
        return read_png(shot)

    def measure(self, page, width):
        """What the page is in a window `width` pixels wide, read by a script
        of a page that frames it (the wall page itself runs none)."""
        # Names of their own each time: the browser keeps what it was served.
        self.pages += 1
        framed = "wall%d.html" % self.pages
        self.put(framed, page)
        url = self.put("measure%d.html" % self.pages, MEASURE % (framed, width))
        dom = self.run(1400, 900, "--virtual-time-budget=10000", "--dump-dom", url).stdout.decode()
        found = re.search(r'<pre id="out">(.*?)</pre>', dom, re.S)
        assert found and found.group(1), dom
        return json.loads(found.group(1).replace("&quot;", '"').replace("&amp;", "&")
                          .replace("&lt;", "<").replace("&gt;", ">"))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


# Frames the page at the width given and reports what a reader would see:
# whether the document is wider than the window, its title and heading,
# and the right edges of each signature and of the box it stands in.
MEASURE = """<!DOCTYPE html><html><body style="margin:0">
<iframe id="f" src="%s" style="border:0;width:%dpx;height:3000px"></iframe>
<pre id="out"></pre>
<script>
document.getElementById("f").onload = function () {
  var d = this.contentDocument, e = d.documentElement;
  var signatures = Array.prototype.map.call(d.querySelectorAll("p.signature"), function (p) {
    var box = p.closest("article").getBoundingClientRect(), by = p.querySelector(".by").getBoundingClientRect();
    return {right: by.right, left: by.left, boxRight: box.right, boxLeft: box.left};
  });
  var heading = d.querySelector("h1");
  document.getElementById("out").textContent = JSON.stringify({
    scrollWidth: e.scrollWidth, clientWidth: e.clientWidth, lang: e.lang, title: d.title,
    heading: heading ? heading.textContent : null, signatures: signatures});
};
</script></body></html>
"""


class WallPage(unittest.TestCase):
    def setUp(self):
        self.node = vs.door_node(self, caller=False)
        self.node.write("scrawl.cfg", harness.config_record("Sam Sysop", "Test BBS", 0, "", 255))
        self.node.write("scrawl.dat",
                        vs.record(["First entry & <its> line", "and a second \u00e9 one"], "JOHN SMITH", "3/7/94")
                        + vs.record(["Hello from over there "], "ANONYMOUS@Lab BBS A", "1/2/27")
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
        self.assertEqual(screen.row(1), "ANONYMOUS@Lab BBS A: Hello from over there")
        self.assertEqual(screen.row(2), ("M" * 50 + ": " + "x" * 75)[:79])
        self.assertEqual(screen.row(3), "")
        author, text = screen.cell(1, 1), screen.cell(25, 1)
        self.assertEqual((pc_colour(author.fg, author.bold), pc_colour(author.bg, False)), (14, 4))
        self.assertEqual((pc_colour(text.fg, text.bold), pc_colour(text.bg, False)), (10, 4))
        screen = harness.Screen(cp437=True)
        screen.feed(self.tool("--format", "ans", "--compact"))
        self.assertEqual(screen.row(1), "JOHN SMITH: First entry & <its> line")
        self.assertEqual(screen.row(3).count("x"), 79 - 52)

    def test_compact_lines_of_a_long_wall_leave_the_last_row_of_24_for_the_bbss_pause_prompt(self):
        self.node.write("scrawl.dat", b"".join(vs.record(["Entry %d" % n], "Caller %d" % n, "1/2/27")
                                               for n in range(1, 41)))
        out = self.tool("--format", "ans", "--compact")
        self.assertEqual(out.count(b"\r\n"), 23)
        screen = harness.Screen(cp437=True)
        screen.feed(out + b"[Pause]")
        self.assertEqual(screen.row(1), "Caller 18: Entry 18", "nothing scrolled off the top")
        self.assertEqual(screen.row(23), "Caller 40: Entry 40")
        self.assertEqual(screen.row(24), "[Pause]")

    def test_the_ansi_screen_is_code_page_437_unless_utf8_is_asked_for(self):
        self.node.write("scrawl.dat", vs.record(["Gr\u00fc\u00dfe aus K\u00f6ln"], "J\u00fcrgen", "1/2/27"))
        cp437 = self.tool("--format", "ans")
        utf8 = self.tool("--format", "ans", "--utf8")
        self.assertIn("Gr\u00fc\u00dfe aus K\u00f6ln".encode("cp437"), cp437)
        self.assertIn("\u2588".encode("cp437"), cp437)
        self.assertEqual(utf8.decode("utf-8"), cp437.decode("cp437"), "the same screen, only in UTF-8")

    def test_json_has_the_id_the_iso_date_the_origin_and_no_blank_that_wrap_left(self):
        entries = json.loads(self.tool("--format", "json"))
        self.assertEqual([e["stored_date"] for e in entries], ["3/7/94", "1/2/27", "1/3/27"])
        self.assertEqual([e["date"] for e in entries], ["1994-03-07", "2027-01-02", "2027-01-03"])
        self.assertNotIn("origin", entries[0])
        self.assertEqual(entries[1]["origin"], "Lab BBS A")
        self.assertEqual(entries[1]["lines"], ["Hello from over there"])
        self.assertEqual([e["anonymous"] for e in entries], [False, True, False])
        self.assertRegex(entries[0]["id"], "^[0-9a-f]{8}$")
        self.assertEqual(len({e["id"] for e in entries}), 3)
        # The id stays with its entry when the entries before it go.
        self.node.write("scrawl.dat", self.node.read("scrawl.dat")[vs.RECORD:])
        self.assertEqual(json.loads(self.tool("--format", "json"))[0]["id"], entries[1]["id"])

    def test_the_atom_feed_reads_in_a_feed_parser_newest_first_with_the_jsons_ids(self):
        entries = json.loads(self.tool("--format", "json"))
        feed = feedparser.parse(self.tool("--format", "atom"))
        self.assertFalse(feed.bozo, feed.get("bozo_exception"))
        self.assertEqual(feed.feed.title, "The wall of Test BBS")
        self.assertEqual([e.id.rsplit(":", 1)[1] for e in feed.entries], [e["id"] for e in reversed(entries)])
        self.assertEqual([e.author for e in feed.entries], ["M" * 50, "ANONYMOUS@Lab BBS A", "JOHN SMITH"])
        self.assertEqual([e.updated[:10] for e in feed.entries], ["2027-01-03", "2027-01-02", "1994-03-07"])
        self.assertEqual(feed.entries[2].title, "First entry & <its> line")
        self.assertEqual(feed.entries[2].content[0].value, "First entry & <its> line\nand a second \u00e9 one")
        titled = feedparser.parse(self.tool("--format", "atom", "--title", "Graffiti & more", "--last", "1"))
        self.assertFalse(titled.bozo)
        self.assertEqual((titled.feed.title, len(titled.entries)), ("Graffiti & more", 1))
        self.assertEqual(titled.feed.id, feed.feed.id, "the feed keeps its id")

    def door_reading_screens(self, until):
        """The door's reading screen (pyte rows) at each entry, from the first
        to the one that shows `until`, and the cells of the first."""
        self.node.write("DORINFO1.DEF", harness.dorinfo())
        visit = test_wall_files.Visit(self.node)
        self.addCleanup(visit.close)
        visit.door.type_caller("r")
        visit.door.expect("[A/s/?]")
        visit.door.type_caller("a")
        screens = []
        while not screens or not any(until in row for row in screens[-1]):
            self.assertLess(len(screens), 4, "never shown: %r" % until)
            if screens:
                visit.door.type_caller("\r")
            visit.door.expect("<Q> to quit:")
            shown = visit.door.caller_screen
            screens.append([shown.row(r) for r in range(1, 26)])
            if len(screens) == 1:
                first = {(c, r): shown.cell(c, r) for c in range(1, 81) for r in range(1, 8)}
        return screens, first

    def test_the_page_in_a_browser_has_the_reading_screens_colours_and_the_bbss_name(self):
        page = self.tool("--format", "html", "--last", "3")
        text = page.decode("utf-8")
        self.assertNotIn("<script", text.lower())
        self.assertIn("default-src 'none'", text)
        self.assertIn("First entry &amp; &lt;its&gt; line", text)
        self.assertIn("and a second \u00e9 one", text)
        browser = Browser(self)
        screens, door = self.door_reading_screens("-- JOHN SMITH")
        # The background screen shows beyond the entry's text.
        signature = screens[0][6][:66]
        self.assertEqual(signature[53:], "-- JOHN SMITH")

        # At a desktop's width every cell stands where the door has it; at a
        # phone's the rows that fit (all but the signature's) do too.
        cells = [(1, 1), (8, 1), (2, 2), (5, 3), (1, 4), (3, 7), (1, 7), (54, 7), (58, 7)]
        cell = None
        for window, checked in ((1280, cells), (360, [c for c in cells if c[1] < 7])):
            width, height, pixels = browser.screenshot("wall.html", page, window)
            left, top = first_red(pixels)
            if cell is None:  # the font's cell, from the box of 80 columns
                cell = (pixels[top].index((0, 0, 0), left) - left - 2 * BOX_PADDING) / 80
            left, top = left + BOX_PADDING, top + BOX_PADDING

            def page_cell(col, row):
                x0, y0 = left + int((col - 1) * cell), top + (row - 1) * ROW_PIXELS
                return [pixels[y][x] for y in range(y0, y0 + ROW_PIXELS) for x in range(x0 + 1, int(x0 + cell) - 1)]

            for col, row in checked:
                shown = door[(col, row)]
                fore, back = PALETTE[pc_colour(shown.fg, shown.bold)], PALETTE[pc_colour(shown.bg, False)]
                seen = page_cell(col, row)
                what = "%d px, cell %d,%d %r" % (window, col, row, shown.data)
                if shown.data == "\u2588":
                    self.assertTrue(drawn_in(seen, fore, back), what + ": the full block in the reading screen's colour")
                else:
                    self.assertEqual(seen[0], back, what + ": the reading screen's background")
                    if shown.data.strip():
                        self.assertTrue(drawn_in(seen, fore, back), what + ": the glyph in the reading screen's colour")
            self.assertEqual(pixels[height - 2][width - 2], (0, 0, 0), "the page's own dark ground")

    def test_a_long_signature_ends_by_column_79_on_the_reading_screen_and_in_the_exports(self):
        long_signature = "-- " + "M" * 50
        screens, _ = self.door_reading_screens(long_signature)
        door = screens[-1]
        row = next(r for r in range(25) if long_signature in door[r])
        self.assertEqual(door[row].rstrip()[-53:], long_signature)
        self.assertEqual(len(door[row].rstrip()), 79, door)
        self.assertNotIn("M", door[row + 1], "nothing wrapped onto the next row")
        # The filler gives way from its end: the signature moved left by 27.
        self.assertEqual(door[row][:26], "  \u2588     \u2588     \u2588     \u2588     ")

        exported = harness.Screen(cp437=True)
        exported.feed(self.tool("--format", "ans", "--last", "1"))
        self.assertEqual(exported.row(6), door[row].rstrip())
        self.assertEqual(exported.row(7), "")
        self.assertEqual([line for line in self.tool("--format", "text", "--last", "1").decode().splitlines()
                          if "-- M" in line], [" " * 26 + long_signature])

        page = self.tool("--format", "html", "--last", "1")
        width, height, pixels = Browser(self).screenshot("wall.html", page, 1280)
        left, top = first_red(pixels)
        right = pixels[top].index((0, 0, 0), left)
        cell = (right - left - 2 * BOX_PADDING) / 80
        y = top + BOX_PADDING + 5 * ROW_PIXELS + ROW_PIXELS // 2
        text_right = max(x for x in range(left, right) if pixels[y][x] != RED) + 1
        self.assertLessEqual((text_right - left - BOX_PADDING) / cell, 79, "by column 79 on the page")
        self.assertGreater((text_right - left - BOX_PADDING) / cell, 78)

    def test_the_page_fits_a_phone_and_a_desktop_with_no_sideways_scroll(self):
        self.node.write("scrawl.dat", self.node.read("scrawl.dat")
                        + vs.record(["y" * 75, "a b " * 18], "Kari Nordmann@Bergen Lab BBS", "1/4/27"))
        page = self.tool("--format", "html")
        browser = Browser(self)
        for width in (360, 1280):
            seen = browser.measure(page, width)
            self.assertEqual(seen["scrollWidth"], seen["clientWidth"], "width %d: %r" % (width, seen))
            self.assertEqual(seen["clientWidth"], width)
            self.assertEqual((seen["lang"], seen["title"], seen["heading"]),
                             ("en", "The wall of Test BBS", "The wall of Test BBS"))
            self.assertEqual(len(seen["signatures"]), 4)
            for sig in seen["signatures"]:
                self.assertLessEqual(sig["right"], sig["boxRight"], "width %d: the signature inside its box" % width)
                self.assertGreaterEqual(sig["left"], sig["boxLeft"])
        seen = browser.measure(self.tool("--format", "html", "--title", "Graffiti <at> Night Owl"), 360)
        self.assertEqual((seen["title"], seen["heading"]), ("Graffiti <at> Night Owl", "Graffiti <at> Night Owl"))

    def test_the_bbs_name_comes_from_the_door_home_above_the_wall(self):
        home = harness.NodeDir()
        self.addCleanup(home.remove)
        home.write("scrawl.cfg", harness.config_record("Sam Sysop", "Night Owl BBS", 0, "", 255))
        os.mkdir(home.file("wall"))
        with open(home.file("wall/scrawl.dat"), "wb") as f:
            f.write(vs.record(["Hi"], "Ann", "1/2/27"))
        done = subprocess.run([TOOL, "--wall", home.file("wall"), "export", "--format", "html"], capture_output=True,
                              timeout=30, check=True)
        self.assertIn(b"<title>The wall of Night Owl BBS</title>", done.stdout)
        os.remove(home.file("scrawl.cfg"))
        done = subprocess.run([TOOL, "--wall", home.file("wall"), "export", "--format", "atom"], capture_output=True,
                              timeout=30, check=True)
        self.assertEqual(feedparser.parse(done.stdout).feed.title, "The wall")

    def test_the_fragment_pasted_into_a_plain_page_renders_as_on_the_wall_page(self):
        page = self.tool("--format", "html", "--last", "2")
        fragment = self.tool("--format", "html", "--last", "2", "--fragment").decode("utf-8")
        self.assertTrue(fragment.startswith('<section class="scrawlbox-wall">'), fragment[:80])
        self.assertNotIn("<html", fragment)
        self.assertEqual(fragment.count("<section"), 1)
        plain = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>My BBS</title></head>"
                 "<body><h2>Welcome to my BBS</h2><p>The newest on our wall:</p>" + fragment + "</body></html>")
        browser = Browser(self)
        _, _, ours = browser.screenshot("wall.html", page, 900, 500)
        _, _, theirs = browser.screenshot("plain.html", plain, 900, 500)
        (x0, y0), (x1, y1) = first_red(ours), first_red(theirs)
        rows = 2 * (6 * ROW_PIXELS + 2 * BOX_PADDING) + ROW_PIXELS  # two boxes of six rows and the gap
        differ = [y for y in range(rows) if ours[y0 + y][x0:x0 + 800] != theirs[y1 + y][x1:x1 + 800]]
        self.assertEqual(differ, [], "rows of the entries that differ")


if __name__ == "__main__":
    unittest.main()
