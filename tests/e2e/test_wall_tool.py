# SPDX-License-Identifier: Apache-2.0
"""scrawl-wall, the sysop's tool for the wall, as the real program: each
command's output for a table of walls, its errors and exit codes, erasing and
repairing on the wall the door reads, the JSON through Python's own parser,
and the ANSI export drawn by an independent emulator against the door's own
reading screen for the same entry."""

import fcntl
import json
import os
import re
import shutil
import subprocess
import threading
import time
import unittest

import harness
import test_wall

TOOL = os.path.join(harness.BUILD, "scrawl-wall")
RECORD = test_wall.RECORD
SIGNATURE = " " * 53 + "-- "


def record(lines, author, date="3/7/94"):
    return test_wall.record(lines, author, date)


def fnv1a(raw):
    """An entry's id, as the FTN exchange's MSGIDs carry it: FNV-1a of its record."""
    value = 2166136261
    for byte in raw:
        value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return "%08x" % value


def damaged(lines, author, date="3/7/94", line_length=None, author_length=None):
    """A record whose length bytes claim more than their fields hold."""
    raw = bytearray(record(lines, author, date))
    if line_length is not None:
        raw[0] = line_length
    if author_length is not None:
        raw[760] = author_length
    return bytes(raw)


def plain(number, date, lines, author):
    """An entry as the reading screen shows it to a caller without ANSI."""
    return "".join(["Entry #%d\n" % number, "Entered on %s\n" % date, "-" * 19 + "\n"]
                   + [line + "\n" for line in lines] + ["\n", SIGNATURE + author + "\n"])


ENTRY_1 = record(["Hello from the wall", "second line"], "JOHN SMITH")
ENTRY_1_TEXT = plain(1, "3/7/94", ["Hello from the wall", "second line"], "JOHN SMITH")
EVIL_LINE = b"Hi \x1b[31mred\x07 caf\x82 \xdb\x7f"
EVIL_AUTHOR = b"Evil\x1b]0;pwned\x07 Guy"

# name: (the wall's bytes, {arguments: (exit code, standard output)})
WALLS = {
    "empty": (b"", {
        "list": (0, ""),
        "list --all": (0, ""),
        "export": (0, ""),
        "export --format json": (0, "[]\n"),
        "check": (0, "wall: scrawl.dat\nrecords: 0\nlive: 0\nerased: 0\ndamaged: 0\n"
                     "partial last record: none\nsound\n"),
    }),
    "erased entries": (ENTRY_1 + record(["spam spam"], "<KILL>", "3/8/94")
                       + record(["Third"], "Mary Jones", "12/31/93"), {
        "list": (0, "1  3/7/94    JOHN SMITH  Hello from the wall\n"
                    "3  12/31/93  Mary Jones  Third\n"),
        "list --all": (0, "1  3/7/94    JOHN SMITH  Hello from the wall\n"
                          "2  3/8/94    <KILL>      spam spam\n"
                          "3  12/31/93  Mary Jones  Third\n"),
        "show 2": (0, plain(2, "3/8/94", ["spam spam"], "<KILL>")),
        "export": (0, ENTRY_1_TEXT + "\n" + plain(3, "12/31/93", ["Third"], "Mary Jones")),
        "export --last 1": (0, plain(3, "12/31/93", ["Third"], "Mary Jones")),
        "check": (0, "wall: scrawl.dat\nrecords: 3\nlive: 2\nerased: 1\ndamaged: 0\n"
                     "partial last record: none\nsound\n"),
    }),
    "a torn tail": (ENTRY_1 + record(["two"], "JOHN SMITH") + b"z" * 300, {
        "list": (0, "1  3/7/94  JOHN SMITH  Hello from the wall\n2  3/7/94  JOHN SMITH  two\n"),
        "show 2": (0, plain(2, "3/7/94", ["two"], "JOHN SMITH")),
        "check": (1, "wall: scrawl.dat\nrecords: 2\nlive: 2\nerased: 0\ndamaged: 0\n"
                     "partial last record: 300 bytes\n"
                     "to mend: scrawl-wall check --repair; it drops the partial last record of 300 bytes\n"
                     "not sound\n"),
    }),
    "damaged lengths": (damaged(["A" * 75], "JOHN SMITH", line_length=200) + ENTRY_1
                        + damaged(["third"], "B" * 50, author_length=51), {
        "list": (0, "1  3/7/94  JOHN SMITH" + " " * 42 + "A" * 75 + "\n"
                    "2  3/7/94  JOHN SMITH" + " " * 42 + "Hello from the wall\n"
                    "3  3/7/94  " + "B" * 50 + "  third\n"),
        "show 1": (0, plain(1, "3/7/94", ["A" * 75], "JOHN SMITH")),
        "check": (1, "wall: scrawl.dat\nrecords: 3\nlive: 3\nerased: 0\ndamaged: 2 (#1, #3)\n"
                     "partial last record: none\n"
                     "to mend: scrawl-wall check --repair; it drops the 2 damaged entries (marked erased, then the "
                     "wall tidied)\nnot sound\n"),

    }),
    "control codes": (record([EVIL_LINE, "plain"], EVIL_AUTHOR), {
        "list": (0, "1  3/7/94  Evil?]0;pwned? Guy  Hi ?[31mred? caf\u00e9 \u2588?\n"),
        "show 1": (0, plain(1, "3/7/94", ["Hi ?[31mred? caf\u00e9 \u2588?", "plain"], "Evil?]0;pwned? Guy")),
        "export --format json": (0, '[\n  {"number": 1, "id": "43b72e52", "date": "1994-03-07", "stored_date": "3/7/94", '
                                    '"author": "Evil?]0;pwned? Guy", '
                                    '"anonymous": false, "lines": ["Hi ?[31mred? caf\u00e9 \u2588?", "plain"]}\n]\n'),
    }),
    "anonymous": (record(["nobody wrote this"], "ANONYMOUS") + record(['I said "hi" \\o/'], "Anonymous"), {
        "list": (0, "1  3/7/94  ANONYMOUS  nobody wrote this\n2  3/7/94  Anonymous  I said \"hi\" \\o/\n"),
        "export --format json": (0, '[\n  {"number": 1, "id": "e9db4719", "date": "1994-03-07", "stored_date": "3/7/94", '
                                    '"author": "ANONYMOUS", "anonymous": true, '
                                    '"lines": ["nobody wrote this"]},\n'
                                    '  {"number": 2, "id": "dbd33bee", "date": "1994-03-07", "stored_date": "3/7/94", '
                                    '"author": "Anonymous", "anonymous": false, '
                                    '"lines": ["I said \\"hi\\" \\\\o/"]}\n]\n'),
    }),
}


def run(args, cwd, timeout=30):
    done = subprocess.run([TOOL] + list(args), cwd=cwd, capture_output=True, timeout=timeout)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def ansi_screen(data, rows=25):
    screen = harness.Screen(cp437=True)
    screen.screen.resize(rows, 80)
    screen.feed(data)
    return screen


class WallToolTest(unittest.TestCase):
    def setUp(self):
        self.node = harness.NodeDir(screens=False)
        self.addCleanup(self.node.remove)

    def tool(self, *args, cwd=None):
        return run(args, cwd or self.node.path)

    def write_wall(self, data, node=None):
        (node or self.node).write("scrawl.dat", data)

    def test_each_command_on_a_table_of_walls(self):
        for name, (data, commands) in WALLS.items():
            for command, (code, expected) in commands.items():
                with self.subTest(wall=name, command=command):
                    self.write_wall(data)
                    got, out, err = self.tool(*command.split())
                    self.assertEqual(out.decode("utf-8"), expected, err)
                    self.assertEqual(got, code, err)
                    self.assertEqual(err, "")
                    self.assertEqual(self.node.read("scrawl.dat"), data, "reading changes nothing")

    def test_texts_in_code_page_437_as_stored_with_control_characters_made_visible(self):
        self.write_wall(WALLS["control codes"][0])
        code, out, _ = self.tool("list", "--cp437")
        self.assertEqual(code, 0)
        self.assertEqual(out, b"1  3/7/94  Evil?]0;pwned? Guy  Hi ?[31mred? caf\x82 \xdb?\n")
        code, out, _ = self.tool("export", "--format", "ans")
        self.assertEqual(code, 0)
        ours = re.sub(rb"\x1b\[[0-9;]*[mJH]", b"", out)
        self.assertNotIn(b"\x1b", ours, "no escape but the screen's own colours")
        self.assertNotIn(b"\x07", ours)
        self.assertIn(b"caf\x82 \xdb?", ours)

    def test_the_json_export_parses_as_the_newest_live_entries_in_utf8(self):
        entries = [ENTRY_1, record(["gone"], "<KILL>"), record(["nobody"], "ANONYMOUS", "12/31/93"),
                   record([b"Box \xc9\xcd\xbb drawn", "line two", "", "after a gap?"], b"Ren\x82e")]
        self.write_wall(b"".join(entries))
        code, out, err = self.tool("export", "--format", "json")
        self.assertEqual(code, 0, err)
        wall = json.loads(out.decode("utf-8"))
        self.assertEqual([entry["number"] for entry in wall], [1, 3, 4], "erased entries are left out")
        self.assertEqual(wall[1], {"number": 3, "id": fnv1a(entries[2]), "date": "1993-12-31",
                                   "stored_date": "12/31/93", "author": "ANONYMOUS", "anonymous": True,
                                   "lines": ["nobody"]})
        self.assertEqual(wall[2]["author"], "Ren\u00e9e")
        self.assertEqual(wall[2]["lines"], ["Box \u2554\u2550\u2557 drawn", "line two", "after a gap?"],
                         "the lines the reading screen shows: those that are not empty")
        code, out, _ = self.tool("export", "--format", "json", "--last", "2")
        self.assertEqual([entry["number"] for entry in json.loads(out)], [3, 4])

    def test_the_ansi_export_draws_an_entry_as_the_doors_reading_screen_does(self):
        node = harness.NodeDir()
        self.addCleanup(node.remove)
        shutil.copy(os.path.join(harness.DATA, "wall", "DORINFO1.DEF"), node.path)
        node.write("scrawl.cfg", harness.config_record("Sam Sysop", "Test BBS", 100, node.path, 255))
        lines = ["Ten lines, the most an entry has:", b"caf\x82 \xdb\xb0\xb1\xb2 \x1b[2J bell\x07"] + \
            ["line %d" % n for n in range(3, 11)]
        lines[9] = "x" * 75
        node.write("scrawl.dat", record(["erased"], "<KILL>") + record(lines, b"Sysop\x1b[5m Sam", "12/31/93"))

        door = test_wall.WallDoor(node)
        self.addCleanup(door.close)
        door.menu("r")
        door.expect("[A/s/?]")
        door.key("a")
        # The erased entry is passed over; the live one keeps its number.
        door.expect_entry(2)
        reading = door.program.caller_screen

        code, out, err = run(["export", "--format", "ans", "--last", "1"], node.path)
        self.assertEqual(code, 0, err)
        exported = ansi_screen(out)
        self.assertTrue(exported.row(1).startswith("Entry #2"), exported.text())
        self.assertEqual(exported.row(15)[53:], "-- Sysop?[5m Sam")
        for row in range(1, 16):
            width = len(exported.row(row))
            for col in range(1, width + 1):
                ours, doors = exported.cell(col, row), reading.cell(col, row)
                self.assertEqual((ours.data, ours.fg, ours.bg, ours.bold), (doors.data, doors.fg, doors.bg, doors.bold),
                                 "row %d, column %d" % (row, col))
        self.assertEqual(exported.row(16), "", "nothing after the entry")

    def test_the_ansi_export_keeps_whole_entries_on_screens_of_24_lines_newest_last(self):
        short = [record(["entry %d" % n], "JOHN SMITH") for n in range(1, 6)]
        self.write_wall(b"".join(short) + record(["erased"], "<KILL>"))
        code, out, _ = self.tool("export", "--format", "ans")
        self.assertEqual(code, 0)
        screen = ansi_screen(out, rows=60)
        starts = [row for row in range(1, 61) if screen.row(row).startswith("Entry #")]
        # Six rows each and one between: three fit in 24 lines, the fourth
        # starts the next screen.
        self.assertEqual(starts, [1, 8, 15, 25, 32])
        self.assertEqual([screen.row(row) for row in starts], ["Entry #%d" % n for n in range(1, 6)])
        self.assertTrue(all(screen.row(row) == "" for row in range(21, 25)))

        code, out, _ = self.tool("export", "--format", "ans", "--last", "2")
        screen = ansi_screen(out, rows=60)
        self.assertEqual([row for row in range(1, 61) if screen.row(row).startswith("Entry #")], [1, 8])
        self.assertEqual(screen.row(8), "Entry #5", "the newest last")

    def test_erase_marks_the_entries_in_place_as_the_door_does(self):
        entries = [record(["entry %d" % n], "JOHN SMITH") for n in range(1, 5)]
        self.write_wall(b"".join(entries))
        code, out, err = self.tool("erase", "3", "1", "3", "--mark-only")
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out.decode(), "erased:\n1  3/7/94  JOHN SMITH  entry 1\n3  3/7/94  JOHN SMITH  entry 3\n")
        after = self.node.read("scrawl.dat")
        for n, erased in ((1, True), (2, False), (3, True), (4, False)):
            old = entries[n - 1]
            # The author becomes <KILL> over what it was; every other byte
            # of the record is written back as it was read.
            expected = old[:760] + b"\x06<KILL>" + old[767:] if erased else old
            self.assertEqual(after[(n - 1) * RECORD:n * RECORD], expected, "entry %d" % n)

        code, out, _ = self.tool("erase", "1", "--mark-only")
        self.assertEqual((code, out.decode()), (0, "#1 was erased already\n"))
        code, out, _ = self.tool("list")
        self.assertEqual(out.decode(), "2  3/7/94  JOHN SMITH  entry 2\n4  3/7/94  JOHN SMITH  entry 4\n")

        before = self.node.read("scrawl.dat")
        code, out, err = self.tool("erase", "2", "5")
        self.assertEqual((code, out), (64, b""))
        self.assertEqual(err, "scrawl-wall: no entry #5: the wall has 4 records\n")
        self.assertEqual(self.node.read("scrawl.dat"), before, "a bad number erases nothing")

    def test_erase_tidies_at_once_and_tidy_keeps_the_newest(self):
        entries = [record(["entry %d" % n], "JOHN SMITH") for n in range(1, 7)]
        entries[1] = record(["entry 2"], "<KILL>")
        self.write_wall(b"".join(entries) + b"z" * 10)
        os.chmod(self.node.file("scrawl.dat"), 0o640)
        code, out, err = self.tool("erase", "4")
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out.decode(), "erased:\n4  3/7/94  JOHN SMITH  entry 4\n"
                                       "dropped: 2 erased, 0 live, a partial last record of 10 bytes\nkept: 4\n")
        self.assertEqual(self.node.read("scrawl.dat"), b"".join(entries[n] for n in (0, 2, 4, 5)))
        self.assertEqual(os.stat(self.node.file("scrawl.dat")).st_mode & 0o777, 0o640, "the trim keeps the mode")

        cases = [
            (["tidy"], "dropped: 0 erased, 0 live\nkept: 4\n", [0, 2, 4, 5]),
            (["tidy", "--keep", "9"], "dropped: 0 erased, 0 live\nkept: 4\n", [0, 2, 4, 5]),
            (["tidy", "--keep=2"], "dropped: 0 erased, 2 live\nkept: 2\n", [4, 5]),
        ]
        for args, said, left in cases:
            with self.subTest(args):
                code, out, err = self.tool(*args)
                self.assertEqual((code, out.decode(), err), (0, said, ""))
                self.assertEqual(self.node.read("scrawl.dat"), b"".join(entries[n] for n in left))

    def test_repair_erases_each_damaged_record_and_tidies_so_a_nightly_check_is_sound_again(self):
        erased = record(["spam"], "<KILL>")
        self.write_wall(WALLS["damaged lengths"][0] + erased + b"z" * 10)
        code, out, err = self.tool("check", "--repair")
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out.decode(), "wall: scrawl.dat\nrecords: 4\nlive: 3\nerased: 1\ndamaged: 2 (#1, #3)\n"
                         "partial last record: 10 bytes, dropped\nmarked erased, as damaged:\n"
                         "1  3/7/94  JOHN SMITH" + " " * 42 + "A" * 75 + "\n"
                         "3  3/7/94  " + "B" * 50 + "  third\n"
                         "dropped: 3 erased, 0 live, a partial last record of 10 bytes\nkept: 1\nsound\n")
        self.assertEqual(self.node.read("scrawl.dat"), ENTRY_1)
        self.assertEqual(self.tool("check"), (0, b"wall: scrawl.dat\nrecords: 1\nlive: 1\nerased: 0\ndamaged: 0\n"
                                               b"partial last record: none\nsound\n", ""))

    def test_check_says_what_repair_would_drop(self):
        cases = [
            (WALLS["damaged lengths"][0] + record(["spam"], "<KILL>") + b"z",
             "the 2 damaged entries (marked erased, then the wall tidied, with the 1 erased entry) and the partial "
             "last record of 1 byte"),
            (damaged(["x"], "JOHN SMITH", line_length=76), "the 1 damaged entry (marked erased, then the wall tidied)"),
        ]
        for data, dropped in cases:
            with self.subTest(dropped):
                self.write_wall(data)
                code, out, _ = self.tool("check")
                self.assertEqual(code, 1)
                self.assertTrue(out.decode().endswith("\nto mend: scrawl-wall check --repair; it drops %s\nnot sound\n"
                                                      % dropped), out)
                self.assertEqual(self.node.read("scrawl.dat"), data)

    def test_repair_drops_a_torn_record_through_the_link_keeping_the_walls_mode(self):
        shared = harness.NodeDir(screens=False)
        self.addCleanup(shared.remove)
        whole = ENTRY_1 + record(["two"], "<KILL>")
        shared.write("scrawl.dat", whole + b"z" * 100)
        os.chmod(shared.file("scrawl.dat"), 0o660)
        os.symlink(shared.file("scrawl.dat"), self.node.file("scrawl.dat"))

        code, out, err = self.tool("check", "--repair")
        self.assertEqual(code, 0, err)
        self.assertIn("partial last record: 100 bytes, dropped\nsound\n", out.decode())
        self.assertEqual(shared.read("scrawl.dat"), whole, "the whole records, erased ones too, as they were")
        self.assertEqual(os.stat(shared.file("scrawl.dat")).st_mode & 0o777, 0o660)
        self.assertTrue(os.path.islink(self.node.file("scrawl.dat")))
        self.assertEqual(sorted(os.listdir(shared.path)), ["scrawl.dat", "scrawl.lck"],
                         "the lock beside the real wall, and no temporary file left")
        self.assertEqual(os.listdir(self.node.path), ["scrawl.dat"])
        self.assertEqual(self.tool("check")[0], 0)

    def test_the_wall_is_found_where_the_sysop_names_it(self):
        shared = harness.NodeDir(screens=False)
        self.addCleanup(shared.remove)
        shared.write("SCRAWL.DAT", ENTRY_1)
        os.symlink(shared.file("SCRAWL.DAT"), self.node.file("scrawl.dat"))
        expected = "1  3/7/94  JOHN SMITH  Hello from the wall\n"
        elsewhere = harness.NodeDir(screens=False)
        self.addCleanup(elsewhere.remove)
        for args in (["list"], ["--wall", self.node.path, "list"], ["list", "--wall=" + shared.path],
                     ["--wall", shared.file("scrawl.dat"), "list"], ["--wall", self.node.file("scrawl.dat"), "list"]):
            with self.subTest(args=args):
                code, out, err = run(args, self.node.path if args == ["list"] else elsewhere.path)
                self.assertEqual((code, out.decode(), err), (0, expected, ""))
        self.assertEqual(os.listdir(elsewhere.path), [])

    def test_errors_say_why_with_their_exit_codes(self):
        os.mkdir(self.node.file("adir"))
        os.mkdir(self.node.file("adir/scrawl.dat"))
        os.symlink("/dev/null", self.node.file("null.dat"))
        os.symlink(self.node.file("nowhere.dat"), self.node.file("dangling.dat"))
        cases = [
            (["list"], 2, "scrawl-wall: no wall: scrawl.dat does not exist\n"),
            (["--wall", self.node.file("dangling.dat"), "list"], 2,
             "scrawl-wall: no wall: %s does not exist\n" % self.node.file("nowhere.dat")),
            (["--wall", self.node.file("adir"), "check"], 5,
             "scrawl-wall: not a wall: %s is not a regular file\n" % self.node.file("adir/scrawl.dat")),
            (["--wall", self.node.file("null.dat"), "erase", "1"], 5,
             "scrawl-wall: not a wall: /dev/null is not a regular file\n"),
            (["lsit"], 64, "scrawl-wall: unknown command 'lsit' (see scrawl-wall --help)\n"),
            (["show", "two"], 64, "scrawl-wall: not an entry number: 'two' (see scrawl-wall --help)\n"),
            ([], 64, "scrawl-wall: no command given: list, show, erase, export, check, ftn or tidy (see scrawl-wall --help)\n"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                self.assertEqual(self.tool(*args), (code, b"", message))
        self.assertFalse(os.path.exists("/dev/scrawl.lck"), "nothing is created beside a wall that is no file")
        self.write_wall(ENTRY_1)
        self.assertEqual(self.tool("show", "2"), (64, b"", "scrawl-wall: no entry #2: the wall has 1 record\n"))

    def test_help_names_the_commands_and_exit_codes(self):
        code, out, err = self.tool("--help")
        self.assertEqual((code, err), (0, ""))
        text = out.decode()
        for word in ("list", "show N", "erase N", "export", "--format FORMAT", "--last K", "--output FILE", "check",
                     "--repair", "--wall PATH", "64", "75"):
            self.assertIn(word, text)
        self.assertTrue(all(len(line) < 80 for line in text.splitlines()), "fits a terminal of 80 columns")

    def test_a_held_lock_is_waited_for_ten_seconds_and_then_given_up(self):
        self.write_wall(ENTRY_1)
        lock = open(self.node.file("scrawl.lck"), "w")
        self.addCleanup(lock.close)
        fcntl.flock(lock, fcntl.LOCK_EX)

        # A node that lets go within the wait: the command goes through.
        threading.Timer(1.0, fcntl.flock, (lock, fcntl.LOCK_UN)).start()
        started = time.monotonic()
        code, out, _ = self.tool("erase", "1", "--mark-only")
        self.assertEqual(code, 0)
        self.assertGreaterEqual(time.monotonic() - started, 0.9, "it waited for the lock")
        self.assertEqual(test_wall.parse_wall(self.node.read("scrawl.dat"))[0][1], "<KILL>")

        fcntl.flock(lock, fcntl.LOCK_EX)
        before = self.node.read("scrawl.dat")
        started = time.monotonic()
        code, out, err = self.tool("erase", "1")
        waited = time.monotonic() - started
        self.assertEqual((code, out), (75, b""))
        self.assertEqual(err, "scrawl-wall: the wall is busy: its lock scrawl.lck was not had in 10 seconds\n")
        self.assertGreaterEqual(waited, 9.5)
        self.assertEqual(self.node.read("scrawl.dat"), before)



class HugeWall(unittest.TestCase):
    """A wall far larger than the memory scrawl-wall may take, as a sparse
    file: every command reads it a block at a time. The address space is
    limited to a quarter of the wall, so that no command can pass by
    reading the whole of it at once."""

    SIZE = 1 << 30
    LIMIT = 256 << 20

    def setUp(self):
        if "ASAN_OPTIONS" in os.environ:
            self.skipTest("the sanitizers reserve far more address space than the limit")
        self.node = harness.NodeDir(screens=False)
        self.addCleanup(self.node.remove)
        with open(self.node.file("scrawl.dat"), "wb") as f:
            f.truncate(self.SIZE)
        self.records = self.SIZE // RECORD

    def limited(self, *args):
        return ["prlimit", "--as=%d" % self.LIMIT, "--", TOOL, "--wall", self.node.path] + list(args)

    def test_every_command_works_in_bounded_memory(self):
        cases = [
            (["check"], 1, "records: %d\nlive: %d\n" % (self.records, self.records)),
            (["show", str(self.records)], 0, "Entry #%d\n" % self.records),
            (["export", "--last", "1", "--format", "json"], 0, '[\n  {"number": %d, ' % self.records),
            (["export", "--last", "2", "--format", "ans"], 0, "#%d\x1b[0m\r\n" % (self.records - 1)),
        ]
        for args, code, shown in cases:
            with self.subTest(args):
                done = subprocess.run(self.limited(*args), capture_output=True, timeout=120)
                self.assertEqual(done.returncode, code, done.stderr)
                self.assertIn(shown, done.stdout.decode("cp437"))
        # A listing of every record, read as it comes: far more than the
        # limit would hold if it were gathered first.
        with subprocess.Popen(self.limited("list", "--all"), stdout=subprocess.PIPE) as listing:
            lines = sum(block.count(b"\n") for block in iter(lambda: listing.stdout.read(1 << 16), b""))
        self.assertEqual(listing.returncode, 0)
        self.assertEqual(lines, self.records)

if __name__ == "__main__":
    unittest.main()
