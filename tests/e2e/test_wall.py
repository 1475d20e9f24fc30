# SPDX-License-Identifier: Apache-2.0
"""The wall end to end: the real door with a caller on a socket, writing,
reading, searching and erasing entries, and the trim on the way out; the
wall file read and written here by the record layout alone."""

import datetime
import os
import re
import shutil
import subprocess
import unittest

import harness
import visit_support as vs
from visit_support import RECORD, pstring_value, record

CALLER = "Hannibal Player"  # as the drop-file reader gives it, first and last name


def parse_wall(data):
    """Records of a wall file: (lines, author, date) each."""
    entries = []
    for start in range(0, len(data) - len(data) % RECORD, RECORD):
        raw = data[start:start + RECORD]
        lines = [pstring_value(raw, 76 * i, 75) for i in range(10)]
        entries.append((lines, pstring_value(raw, 760, 50), pstring_value(raw, 811, 8)))
    return entries


class WallDoor:
    """One run of the door for the test caller, from the title screen to the menu."""

    def __init__(self, node):
        self.program = harness.door(node, caller=True)
        self.mark = 0
        self.expect("Press any key...")
        self.key(" ")
        self.expect("Your Choice?")

    def expect(self, text, timeout=10):
        """Waits for text the caller receives after what was already expected."""
        data = text.encode("cp437")
        self.program.wait_caller(data, timeout, self.mark)
        self.mark = self.program.caller_bytes.index(data, self.mark) + len(data)

    def key(self, keys):
        self.program.type_caller(keys)

    def since(self, start):
        return bytes(self.program.caller_bytes[start:]).decode("cp437")

    def expect_entry(self, number):
        self.expect("Entry ")
        self.expect("#%d\r\n" % number)
        self.expect("<Q> to quit:")

    def menu(self, choice):
        self.key(choice)

    def close(self):
        self.program.close()


def date_stamp(day):
    return "%d/%d/%02d" % (day.month, day.day, day.year % 100)


class WallTest(unittest.TestCase):
    def setUp(self):
        self.node = harness.NodeDir()
        shutil.copy(os.path.join(harness.DATA, "wall", "DORINFO1.DEF"), self.node.path)
        self.configure()
        self.doors = []

    def tearDown(self):
        for door in self.doors:
            door.close()
        self.node.remove()

    def configure(self, level=100, max_entries=255, node=None):
        node = node or self.node
        node.write("scrawl.cfg", harness.config_record("Sam Sysop", "Test BBS", level, node.path, max_entries))

    def start(self):
        door = WallDoor(self.node)
        self.doors.append(door)
        return door

    def quit(self, door):
        door.menu("q")
        door.expect("Thanks for checking out the Scrawlbox!")
        self.assertEqual(door.program.wait_exit(), 0)

    def write_wall(self, entries):
        self.node.write("scrawl.dat", b"".join(record(*entry) for entry in entries))

    def wall(self):
        return parse_wall(self.node.read("scrawl.dat"))

    def test_entries_written_signed_anonymous_and_abandoned(self):
        before = date_stamp(datetime.date.today())
        door = self.start()
        door.menu("a")
        door.expect("Writing on the Wall")
        door.expect("-> ")
        door.key("Hello from the wall\r")
        door.expect("-> ")
        door.key("a second line\r")
        door.expect("-> ")
        door.key("\r")
        door.expect("Do you want to keep this entry? (Y/N)")
        door.key("y")
        door.expect("Would you like to remain anonymous? (Y/N)")
        door.key("n")
        door.expect("Your Choice?")

        vs.write_entry(door.key, door.expect, "nobody wrote this", anonymous=True)

        door.menu("a")
        door.expect("-> ")
        door.key("\r")  # given up at line 1
        door.expect("Your Choice?")
        self.quit(door)

        entries = self.wall()
        self.assertEqual(len(self.node.read("scrawl.dat")), 2 * RECORD)
        self.assertEqual(entries[0][0][:3], ["Hello from the wall", "a second line", ""])
        self.assertEqual(entries[0][1], CALLER)
        self.assertIn(entries[0][2], {before, date_stamp(datetime.date.today())})
        self.assertEqual(entries[1][0][0], "nobody wrote this")
        self.assertEqual(entries[1][1], "ANONYMOUS")

    def test_reading_all_entries_on_the_background(self):
        self.write_wall([(["First entry", "and its second line"], "JOHN SMITH", "3/7/94"),
                         (["Another one"], "ANONYMOUS", "12/31/93")])
        door = self.start()
        door.menu("r")
        door.expect("Do you want to read (A)ll entries or (S)earch for an entry? [A/s/?]")
        door.key("a")
        door.expect("<Q> to quit:")
        screen = door.program.caller_screen
        self.assertTrue(screen.row(1).startswith("Entry #1"), screen.text())
        self.assertTrue(screen.row(2).startswith("Entered on 3/7/94"))
        self.assertTrue(screen.row(3).startswith("-" * 19))
        self.assertTrue(screen.row(4).startswith("First entry"))
        self.assertTrue(screen.row(5).startswith("and its second line"))
        signature = screen.row(7)
        self.assertEqual(signature[53:66], "-- JOHN SMITH", screen.text())
        self.assertEqual(signature[2], "\u2588", "the filler's full blocks")
        self.assertTrue(screen.row(14).startswith("<ENTER> for next entry, <E> to erase current entry, <Q> to quit:"))

        door.key("\r")
        door.expect("-- ")
        door.expect("ANONYMOUS")
        door.expect("<Q> to quit:")
        self.assertTrue(screen.row(1).startswith("Entry #2"))
        self.assertTrue(screen.row(2).startswith("Entered on 12/31/93"))
        door.key("\r")
        door.expect("That's it!  Press any key:")
        door.key(" ")
        door.expect("Your Choice?")

    def test_searches_by_date_author_and_text(self):
        self.write_wall([(["Graffiti rules"], "Mary Jones", "3/7/94"),
                         (["nothing to see"], "JOHN SMITH", "3/8/94"),
                         (["more GRAFFITI here"], "john smith", "3/7/94")])
        door = self.start()
        for keys, shown in (("d3/7/94\r", [1, 3]), ("ajohn smith\r", [2, 3]), ("tgraffiti\r", [1, 3]),
                            ("d03/07/94\r", [1, 3]), ("d3-7-94\r", [])):
            with self.subTest(keys=keys):
                text = self.read(door, shown, keys)
                self.assertEqual(text.count("Entered on "), len(shown), text)

    def test_erasing_at_the_sysop_level_and_one_below(self):
        for level, erases in ((100, True), (101, False)):
            with self.subTest(level=level):
                self.write_wall([(["keep me"], "JOHN SMITH", "3/7/94"), (["erase me"], "JOHN SMITH", "3/7/94")])
                self.configure(level=level)
                door = self.start()
                door.menu("r")
                door.expect("[A/s/?]")
                door.key("a")
                door.expect_entry(1)
                door.key("\r")
                start = door.mark
                door.expect_entry(2)
                self.assertEqual("<E> to erase current entry," in door.since(start), erases)
                door.key("e")
                if erases:
                    door.expect("Entry erased!")
                door.expect("That's it!  Press any key:")
                door.key(" ")
                door.expect("Your Choice?")
                authors = [entry[1] for entry in self.wall()]
                self.assertEqual(authors, ["JOHN SMITH", "<KILL>" if erases else "JOHN SMITH"])
                door.close()

    def read(self, door, shown, search=None):
        """Reads the wall, all of it or what the search keys find, Enter on
        each entry shown; the text the caller saw."""
        start = door.mark
        door.menu("r")
        door.expect("[A/s/?]")
        if search is None:
            door.key("a")
        else:
            door.key("s")
            door.expect("(T)ext")
            door.key(search)
        for number in shown:
            door.expect_entry(number)
            door.key("\r")
        door.expect("That's it!  Press any key:")
        door.key(" ")
        door.expect("Your Choice?")
        return door.since(start)

    def tool(self, *args):
        return subprocess.run([os.path.join(harness.BUILD, "scrawl-wall"), "--wall", self.node.file("scrawl.dat")]
                              + list(args), capture_output=True, text=True, timeout=60)

    def test_an_entry_erased_by_a_caller_who_hangs_up_is_read_by_no_later_caller(self):
        self.write_wall([(["keep me"], "JOHN SMITH", "3/7/94"), (["Buy cheap pills"], "SPAM KING", "3/8/94"),
                         (["me too"], "MARY JONES", "3/9/94")])
        door = self.start()
        self.read(door, [1, 2, 3])
        door.menu("r")
        door.expect("[A/s/?]")
        door.key("a")
        door.expect_entry(1)
        door.key("\r")
        door.expect_entry(2)
        door.key("e")
        door.expect("Entry erased!")
        door.program.hang_up()
        self.assertEqual(door.program.wait_exit(), 1)
        self.assertEqual(self.wall()[1][1], "<KILL>", "no trim: the caller left without Q")

        door = self.start()
        # Entry 3 keeps its number: the one scrawl-wall gives it.
        text = self.read(door, [1, 3])
        for found in ("keep me", "me too"):
            self.assertIn(found, text)
        for keys, shown in (("tbuy cheap\r", []), ("tpills\r", []), ("aspam king\r", []), ("a<kill>\r", []),
                            ("d3/8/94\r", []), ("tme\r", [1, 3])):
            with self.subTest(keys=keys):
                text = re.sub(r"\x1b\[[0-9;]*[A-Za-z]", "", self.read(door, shown, keys))
                for gone in ("Buy cheap pills", "-- <KILL>", "-- SPAM KING"):
                    self.assertNotIn(gone, text)
                self.assertEqual(text.count("Entered on "), len(shown))
                # Nothing examined for it: after the echo of the search text,
                # one line for each of the two others, then the end.
                if not shown:
                    self.assertIn(keys[1:-1].upper() + "\r\n\r\n\r\n\r\nThat's it!", text)
        door.close()

        listed = self.tool("list", "--all")
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertRegex(listed.stdout, r"(?m)^2  3/8/94  <KILL>\s+Buy cheap pills$")
        self.assertRegex(listed.stdout, r"(?m)^3  3/9/94  MARY JONES\s+me too$")
        tidied = self.tool("tidy")
        self.assertEqual(tidied.returncode, 0, tidied.stderr)
        self.assertNotIn("Buy cheap pills", self.tool("list", "--all").stdout)

    def test_numbers_past_sixteen_bits_are_the_ones_scrawl_wall_erases(self):
        before = 99999
        # Empty records before the last entry, as a sparse file.
        with open(self.node.file("scrawl.dat"), "wb") as wall:
            wall.truncate(before * RECORD)
            wall.seek(before * RECORD)
            wall.write(record(["the last one on a long wall"], "MARY JONES", "3/7/94"))
        door = self.start()
        shown = re.sub(r"\x1b\[[0-9;]*[A-Za-z]", "", self.read(door, [100000], "tlast one\r"))
        self.assertIn("Entry #100000\r\n", shown)
        door.close()
        erased = self.tool("erase", "100000")
        self.assertEqual(erased.returncode, 0, erased.stderr)
        self.assertIn("100000  3/7/94  MARY JONES  the last one on a long wall\n", erased.stdout)
        self.assertEqual(os.path.getsize(self.node.file("scrawl.dat")), before * RECORD)

    def test_quit_trims_the_wall_to_max_entries(self):
        self.configure(max_entries=3)
        entries = [(["entry %d" % n], "JOHN SMITH", "3/7/94") for n in range(1, 7)]
        entries[4] = (["entry 5"], "<KILL>", "3/7/94")
        self.write_wall(entries)
        door = self.start()
        self.quit(door)
        self.assertEqual([entry[0][0] for entry in self.wall()], ["entry 3", "entry 4", "entry 6"])
        self.assertFalse(self.node.exists("scrawl.tmp"))

    def test_a_second_nodes_trim_through_a_link_keeps_the_link(self):
        shared = harness.NodeDir(screens=False)
        try:
            wall = [(["entry %d" % n], "JOHN SMITH", "3/7/94") for n in range(1, 4)]
            wall[0] = (["entry 1"], "<KILL>", "3/7/94")
            shared.write("scrawl.dat", b"".join(record(*entry) for entry in wall))
            os.symlink(shared.file("scrawl.dat"), self.node.file("scrawl.dat"))
            door = self.start()
            self.quit(door)
            self.assertTrue(os.path.islink(self.node.file("scrawl.dat")))
            self.assertEqual([entry[0][0] for entry in parse_wall(shared.read("scrawl.dat"))],
                             ["entry 2", "entry 3"])
        finally:
            shared.remove()


if __name__ == "__main__":
    unittest.main()
