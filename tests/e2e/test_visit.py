# SPDX-License-Identifier: Apache-2.0
"""Whole visits as callers and sysops make them, through the real programs:
a caller on a socket pair writes, reads, searches, erases and quits, with
each screen checked as an ANSI-BBS terminal (pyte, code page 437) shows it;
the sysop's console pages the status line and toggles Snoop with the keys
an xterm sends; the sysop sets the door up in the configuration editor and
the next visit follows those settings."""

import unittest

import harness
import visit_support as vs

TYPING = "\x1b[0;1;37;40m"  # the line input's colour, sent once it waits
BAR = "│       "
LONG_LINE = "This wall is the best thing on the whole board and I want everyone to know it"


def rows(screen, first, last):
    return [screen.row(n) for n in range(first, last + 1)]


class CallerVisit(unittest.TestCase):
    def setUp(self):
        self.node = vs.door_node(self)
        self.node.write("scrawl.dat", vs.record(["Graffiti on the wall", "by the door"], "MARY JONES", "12/31/93")
                        + vs.record(["nothing to see here"], "ANONYMOUS", "1/5/00"))
        self.door = vs.CallerDoor(self.node, wrap=vs.faketime)
        self.addCleanup(self.door.close)
        self.screen = self.door.caller_screen

    def step(self, keys, text):
        if keys:
            self.door.type_caller(keys)
        self.door.expect(text)

    def assert_menu(self):
        self.assertEqual(rows(self.screen, 1, 9), [
            "Welcome to the Scrawlbox, John Smith", "", "Scrawlbox MAIN MENU", "-=-=-=-=-=-=-=-=-=-=-",
            "A)dd to the wall", "R)ead the wall", "Q)uit to BBS", "", "Your Choice?"])
        name = self.screen.cell(27, 1)
        self.assertEqual((name.fg, name.bold), ("green", True))

    def assert_entry(self, number, date, lines, author):
        screen = self.screen
        self.assertEqual(screen.row(1)[:7 + len(str(number))], "Entry #%d" % number)
        self.assertTrue(screen.row(2).startswith("Entered on " + date), screen.text())
        self.assertTrue(screen.row(3).startswith("-" * 19))
        for n, line in enumerate(lines):
            self.assertTrue(screen.row(4 + n).startswith(line), screen.text())
        signature = screen.row(5 + len(lines))
        self.assertEqual(signature[:9], "  \u2588     \u2588", "the filler's full blocks")
        self.assertTrue(signature[53:].startswith("-- " + author), signature)
        self.assertEqual(screen.row(14), "<ENTER> for next entry, <E> to erase current entry, <Q> to quit:")
        self.assertEqual(screen.cell(1, 1).bg, "red", "written over the background screen")

    def test_a_caller_writes_reads_searches_erases_and_quits(self):
        screen = self.screen
        self.step(None, "Press any key...")
        self.assertEqual(screen.row(10).strip(), "The Graffiti Wall Door")
        self.assertEqual(screen.row(13).strip(), "Welcome to the wall, John Smith!")
        self.assertEqual(screen.row(15).strip(), "Your time left: 60 minutes")
        self.assertEqual(screen.row(3).strip()[:5], "\u2588" * 5, "the title's block letters")
        self.assertEqual(screen.row(20), "Press any key...")

        self.step(" ", "Your Choice?\r\n")
        self.assert_menu()

        # Writing: the heading over the background, a line that wraps.
        self.step("a", "-> " + TYPING)
        self.assertEqual(rows(screen, 1, 5), [
            "Writing on the Wall    " + BAR * 6 + "│", "-" * 20 + "       " + BAR * 6 + "│",
            "       " + BAR * 8 + "│", "EXPRESS YOURSELF!  Write up to 10 lines.  Automatic wordwrap.      " + BAR + "│",
            "-=" * 30 + "-  " + BAR + "│"])
        heading = screen.cell(1, 1)
        self.assertEqual((heading.fg, heading.bold, heading.bg), ("white", True, "red"))
        self.step(LONG_LINE + "\r", "-> " + TYPING)
        self.assertEqual(screen.row(6), "-> " + LONG_LINE[:-3])
        self.assertTrue(screen.row(7).startswith("-> it "), "the unfinished word moved down")
        typed = screen.cell(4, 6)
        self.assertEqual((typed.fg, typed.bold, typed.bg), ("white", True, "black"))
        self.step("\r", "Do you want to keep this entry? (Y/N)")
        self.assertEqual(screen.row(14), "    Do you want to keep this entry? (Y/N)")
        self.step("y", "Would you like to remain anonymous? (Y/N)")
        self.assertEqual(screen.row(14), "    Would you like to remain anonymous? (Y/N)")
        self.step("n", "Your Choice?\r\n")
        self.assert_menu()

        # A text search finds the old entry and the new one, by a word typed
        # in small letters.
        self.step("r", "[A/s/?]\r\n")
        self.assertEqual(screen.row(11), "Do you want to read (A)ll entries or (S)earch for an entry? [A/s/?]")
        self.step("s", "(T)ext\r\n\r\n")
        self.assertEqual(rows(screen, 12, 14), ["Enter your preferred search mode:", "-" * 33,
                                                "(D)ate  (A)uthor  (T)ext"])
        self.step("t", "Enter the text you want to find in entries:\r\n\r\n")
        self.door.type_caller("wall")
        self.door.expect("WALL")
        self.assertEqual(screen.row(18), "WALL", "typed in capitals")
        self.step("\r", "<Q> to quit:")
        self.assert_entry(1, "12/31/93", ["Graffiti on the wall", "by the door"], "MARY JONES")
        self.step("\r", "<Q> to quit:")
        self.assert_entry(3, vs.FAKE_DATE, [LONG_LINE[:-3], "it"], "John Smith")

        # Erasing the entry on the screen.
        self.step("e", "That's it!  Press any key:")
        self.assertEqual(screen.row(16)[:13], "Entry erased!")
        self.assertIn("\x1b[0;5;37;40mEntry erased!", self.door.since(0), "blinking")
        self.assertEqual(screen.row(18), "That's it!  Press any key:")
        self.step(" ", "Your Choice?\r\n")
        self.assert_menu()

        # Reading all: the erased entry is gone from the screen at once.
        self.step("r", "[A/s/?]\r\n")
        self.step("a", "<Q> to quit:")
        self.assert_entry(1, "12/31/93", ["Graffiti on the wall", "by the door"], "MARY JONES")
        self.step("\r", "<Q> to quit:")
        self.assert_entry(2, "1/5/00", ["nothing to see here"], "ANONYMOUS")
        start = len(self.door.caller_bytes)
        self.step("\r", "That's it!  Press any key:")
        self.assertNotIn("Entry #", self.door.since(start))
        self.step(" ", "Your Choice?\r\n")
        start = len(self.door.caller_bytes)
        self.step("r", "[A/s/?]\r\n")
        self.step("a", "<Q> to quit:")
        self.step("q", "Your Choice?\r\n")
        self.assertNotIn("That's it!", self.door.since(start))
        self.assert_menu()

        self.step("q", "Now returning to TEST BBS\r\n")
        self.assertEqual(rows(screen, 1, 2), ["Thanks for checking out the Scrawlbox!", "Now returning to TEST BBS"])
        self.assertEqual(self.door.wait_exit(), 0)
        self.assertEqual(vs.entries(self.node.read("scrawl.dat")),
                         [(["Graffiti on the wall", "by the door"], "MARY JONES", "12/31/93"),
                          (["nothing to see here"], "ANONYMOUS", "1/5/00")])
        # The sysop watched the same visit end.
        self.assertIn("Now returning to TEST BBS", self.door.console.text())


# The keys of an xterm, as the sysop's console sends them.
F_KEYS = ["\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~",
          "\x1b[21~"]
ALT_D = "\x1bd"


class SysopConsole(unittest.TestCase):
    def setUp(self):
        self.node = vs.door_node(self, bbs="NIGHT OWL")
        self.door = vs.CallerDoor(self.node)
        self.addCleanup(self.door.close)
        self.console = self.door.console

    def status(self):
        return self.console.row(24), self.console.row(25)

    def press(self, key, top=None, bottom=None):
        self.door.type_local(key)
        self.door.wait_until(lambda: (top is None or top(self.console.row(24)))
                             and (bottom is None or bottom(self.console.row(25))),
                             what="the status line after %r" % key)

    def grey(self, row):
        return all(self.console.cell(col, row).bg == "white" for col in (1, 40, 80))

    def test_status_pages_and_snoop_from_the_console_keys(self):
        door = self.door
        door.expect("Press any key...")
        door.type_caller(" ")
        door.expect("Your Choice?\r\n")
        door.wait_console("Your Choice?")
        top, bottom = self.status()
        self.assertTrue(top.startswith(" John Smith of Springfield at 38400 Bps "), top)
        self.assertTrue(top.endswith("[Line 01]"), top)
        self.assertEqual(bottom, " Security: 100    Time : 59 Min       [ANSI]")
        self.assertTrue(self.grey(24) and self.grey(25))
        self.assertEqual(self.console.cell(2, 24).fg, "black")
        received = len(door.caller_bytes)

        self.press(F_KEYS[1], lambda t: t == " BBS Name:   Night Owl", lambda b: b == " Sysop Name: Sam Sysop")
        self.press(F_KEYS[2], lambda t: t.startswith(" Program started on: ") and "Current Time : " in t,
                   lambda b: b.endswith("[Snoop ON]"))
        self.assertTrue(self.status()[0].endswith("59 Min   Left"))
        self.assertEqual(self.status()[1], " Flags:  A:[        ]  B:[        ]  C:[        ]  D:[        ]   [Snoop ON]")
        self.press(F_KEYS[3], lambda t: t == " Scrawlbox Graffitti Door",
                   lambda b: b == " Scrawlbox 1.0 - a graffiti wall for your callers")
        for key in F_KEYS[4:9]:
            with self.subTest(key=key):
                self.press(F_KEYS[3], lambda t: t == " Scrawlbox Graffitti Door")
                self.press(key, lambda t: t == "", lambda b: b == "")
                self.assertTrue(self.grey(24) and self.grey(25), "an empty page is two grey lines")
        self.press(F_KEYS[9], lambda t: t == "" and not self.grey(24), lambda b: b == "" and not self.grey(25))

        # Snoop off: what the caller gets no longer shows on the console.
        self.press(F_KEYS[2], bottom=lambda b: b.endswith("[Snoop ON]"))
        self.press(ALT_D, bottom=lambda b: b.endswith("[Snoop OFF]"))
        self.assertEqual(len(door.caller_bytes), received, "sysop keys send nothing to the caller")
        door.type_caller("r")
        door.expect("There's nothing on the wall yet!")
        door.expect("Press any key...")
        # The console is painted in the door's order: once Snoop shows ON,
        # anything written locally before it would show too.
        self.press(ALT_D, bottom=lambda b: b.endswith("[Snoop ON]"))
        self.assertNotIn("nothing on the wall", self.console.text())
        self.assertEqual(self.console.row(9), "Your Choice?")
        door.type_caller(" ")
        door.expect("Your Choice?\r\n")
        door.wait_until(lambda: self.console.row(1) == "Welcome to the Scrawlbox, John Smith"
                        and self.console.row(9) == "Your Choice?", what="the menu on the console again")

        # F10: the status line stays off while the door shows a screen
        # (which redraws it when it is on); F1 brings page 1 back.
        self.press(F_KEYS[9], lambda t: t == "" and not self.grey(24))
        door.type_caller("a")
        door.wait_console("Writing on the Wall")
        door.type_caller("\r")
        door.expect("Your Choice?\r\n")
        door.wait_until(lambda: self.console.row(1) == "Welcome to the Scrawlbox, John Smith",
                        what="the menu after the writing screen")
        self.assertEqual(self.status(), ("", ""))
        self.assertFalse(self.grey(24))
        self.press(F_KEYS[0], lambda t: t.startswith(" John Smith of Springfield"),
                   lambda b: b.startswith(" Security: 100"))

        door.type_caller("q")
        self.assertEqual(door.wait_exit(), 0)
        self.assertEqual(door.terminal_mode(), door.initial_mode)


    def test_function_keys_held_with_shift_ctrl_or_alt_are_no_sysop_keys(self):
        door = self.door
        door.expect("Press any key...")
        door.type_caller(" ")
        door.expect("Your Choice?\r\n")
        self.press(F_KEYS[3], lambda t: t == " Scrawlbox Graffitti Door")
        # Shift-F2, Alt-F2, Ctrl-F4, Ctrl-F10 as an xterm sends them, then E,
        # which the menu takes once the keys before it are done with.
        door.type_local("\x1b[1;2Q\x1b[1;3Q\x1b[1;5S\x1b[21;5~e")
        door.expect("Your Choice?\r\n")
        door.wait_until(lambda: self.console.row(9) == "Your Choice?", what="the menu again on the console")
        self.assertEqual(self.status()[0], " Scrawlbox Graffitti Door", "still page 4, still on")
        door.type_caller("q")
        self.assertEqual(door.wait_exit(), 0)


class EditorThenDoor(unittest.TestCase):
    """The sysop's set-up in scrawlcfg, then a visit that depends on each value."""

    def setUp(self):
        self.node = harness.NodeDir()
        self.addCleanup(self.node.remove)
        self.drop = harness.NodeDir(screens=False)
        self.addCleanup(self.drop.remove)
        self.drop.write("DORINFO1.DEF", harness.dorinfo(bbs="NIGHT OWL", security=100))
        self.node.write("scrawl.dat", b"".join(vs.record(["entry %d" % n], "MARY JONES", "12/31/93")
                                               for n in range(1, 4)))

    def wait_menu(self, editor):
        editor.wait_until(lambda: editor.console.cell(7, 15).data == "Q"
                          and editor.console.cell(7, 11).fg == "green", what="the editor's menu on item 1")

    def configure(self):
        down, enter = "\x1b[B", "\r"
        with harness.editor(self.node) as editor:
            self.wait_menu(editor)
            editor.type_local(enter)
            editor.wait_console("Please enter your name as sysop.")
            editor.type_local("Sam Sysop\r")
            editor.wait_console("Please enter your BBS name.")
            editor.type_local("Night Owl\r")
            self.wait_menu(editor)
            editor.type_local(down + enter)
            editor.wait_console("[ Please enter your sysop security level ]")
            editor.type_local("101\r")
            self.wait_menu(editor)
            editor.type_local(down * 2 + enter)
            editor.wait_console("[ Enter the path to your DORINFOx.DEF or DOOR.SYS file ]")
            editor.type_local(self.drop.path + "/\r")
            self.wait_menu(editor)
            editor.type_local(down * 3 + enter)
            editor.wait_console("Please enter the maximum number of entries to keep: > ")
            editor.type_local("2\r")
            self.wait_menu(editor)
            editor.type_local("\x1b[A" + enter)
            self.assertEqual(editor.wait_exit(), 0)
            self.assertIn("Scrawlbox configuration updated.", editor.console.text())

    def test_settings_made_in_the_editor_govern_the_next_visit(self):
        self.configure()
        self.assertFalse(self.node.exists("DORINFO1.DEF"), "the drop file is only in the drop-file path")
        with vs.CallerDoor(self.node) as door:
            door.expect("Press any key...")
            door.type_caller(" ")
            door.expect("Your Choice?\r\n")
            door.type_caller("r")
            door.expect("[A/s/?]\r\n")
            door.type_caller("a")
            start = door.mark
            for _ in range(3):
                door.expect("<Q> to quit:")
                door.type_caller("e")  # level 100, one below the sysop level: no erasing
            door.expect("That's it!  Press any key:")
            shown = door.since(start)
            self.assertEqual(shown.count("<ENTER> for next entry, <Q> to quit:"), 3)
            self.assertNotIn("<E> to erase", shown)
            self.assertNotIn("Entry erased!", shown)
            door.type_caller(" ")
            door.expect("Your Choice?\r\n")
            door.type_caller("q")
            door.expect("Now returning to NIGHT OWL\r\n")
            self.assertEqual(door.wait_exit(), 0)
        # Two entries kept, the newest.
        self.assertEqual([e[0] for e in vs.entries(self.node.read("scrawl.dat"))], [["entry 2"], ["entry 3"]])


if __name__ == "__main__":
    unittest.main()
