# SPDX-License-Identifier: Apache-2.0
"""Callers who attack the others, and a wall another node keeps locked,
through the real door: control codes typed into an entry or smuggled in a
drop file's name, a burst of typed-ahead keys meant to push everyone else
off the wall, drop-file numbers that would wrap round, and a lock held by a
process that never lets go. Each attack is played as an attacker would,
and the readers' terminals are an emulator that would obey it (pyte sets
its title on OSC 0 and answers a cursor-position query)."""

import fcntl
import os
import signal
import time
import unittest

import harness
import visit_support as vs

TYPING = "\x1b[0;1;37;40m"  # the line input's colour, sent once it waits
MENU = "Your Choice?\r\n"
# Terminal commands an attacker wants to reach other callers: a title
# change ended by BEL, a cursor-position query whose answer the reader's
# terminal types back, a clear screen and a fake prompt, C0 codes that move
# the cursor or ring.
TITLE = "\x1b]0;pwned\x07"
QUERY = "\x1b[6n"
FAKE_PROMPT = "\x1b[2J\x1b[1;1HPassword:"
C0 = "\x07\x0a\x0b\x0c\x1d\x1e\x1f"
# What a line keeps of each, and what a reader is shown of a stored one.
TITLE_TYPED, TITLE_SHOWN = "]0;pwned", "?]0;pwned?"
QUERY_TYPED, QUERY_SHOWN = "[6n", "?[6n"
# A drop file's name with ESC, BEL and a C1 byte (9Bh, a letter in code
# page 437: kept, as every character above 127 is).
EVIL_FIRST, EVIL_LAST = "EVE" + TITLE, QUERY + "\u00a2"
EVIL_NAME_SHOWN = "Eve?]0;pwned? ?[6n\u00a2"
# The bytes a caller without ANSI may receive from the door itself.
PLAIN_CONTROLS = {0x08, 0x0a, 0x0c, 0x0d}


class Terminal:
    """Records what a caller's emulator would answer and which title it took."""

    def __init__(self, door):
        self.answers = []
        self.screen = door.caller_screen.screen
        self.screen.write_process_input = self.answers.append

    def assert_untouched(self, test):
        test.assertEqual(self.screen.title, "", "the terminal's title was changed")
        test.assertEqual(self.answers, [], "the terminal was made to type an answer")


def at_the_menu(test, node, wrap=vs.faketime):
    """A visit to the door in `node`, past the title to the menu."""
    door = vs.CallerDoor(node, wrap=wrap)
    test.addCleanup(door.close)
    door.expect("Press any key...")
    door.type_caller(" ")
    door.expect(MENU)
    return door


def controls_received(door):
    return {b for b in door.caller_bytes if b < 32 or b == 127}


class HostileCallers(unittest.TestCase):
    def setUp(self):
        self.node = vs.door_node(self, caller=False)

    def call(self, first="JOHN", last="SMITH", ansi="1", security=100, minutes=60, wrap=vs.faketime):
        self.node.write("DORINFO1.DEF", harness.dorinfo(caller=(first, last), ansi=ansi, security=security,
                                                        minutes=minutes))
        return at_the_menu(self, self.node, wrap)

    def quit(self, door):
        door.type_caller("q")
        self.assertEqual(door.wait_exit(), 0)

    def wall(self):
        return vs.entries(self.node.read("scrawl.dat")) if self.node.exists("scrawl.dat") else []

    def test_control_codes_typed_or_in_the_name_never_reach_another_caller(self):
        eve = self.call(EVIL_FIRST, EVIL_LAST)
        terminal = Terminal(eve)
        self.assertEqual(eve.caller_screen.row(1), "Welcome to the Scrawlbox, " + EVIL_NAME_SHOWN)
        eve.type_caller("a")
        eve.expect("-> " + TYPING)
        eve.type_caller("Hi" + C0 + " there" + QUERY + TITLE + FAKE_PROMPT + "\r")
        eve.expect("-> " + TYPING)
        eve.type_caller("\r")
        eve.expect("Do you want to keep this entry? (Y/N)")
        eve.type_caller("y")
        eve.expect("Would you like to remain anonymous? (Y/N)")
        eve.type_caller("n")
        eve.expect(MENU)
        self.quit(eve)
        terminal.assert_untouched(self)
        typed_line = "Hi there" + QUERY_TYPED + TITLE_TYPED + "[2J[1;1HPassword:"
        [(lines, author, _)] = self.wall()
        self.assertEqual(lines, [typed_line], "only the printable characters were kept")
        self.assertIn("\x1b", author, "the author is the drop file's name as it was given")

        # A reader without ANSI gets nothing but the door's own line ends,
        # form feeds and erasures; one with ANSI sees the stand-ins.
        for ansi in ("0", "1"):
            with self.subTest(ansi=ansi):
                bob = self.call("BOB", "READER", ansi=ansi)
                terminal = Terminal(bob)
                bob.type_caller("r")
                bob.expect("[A/s/?]\r\n")
                bob.type_caller("a")
                bob.expect("<Q> to quit:")
                shown = bob.since(0)
                self.assertIn(typed_line, shown)
                self.assertIn(EVIL_NAME_SHOWN, shown)
                if ansi == "0":
                    self.assertEqual(controls_received(bob) - PLAIN_CONTROLS, set())
                bob.type_caller("q")
                bob.expect(MENU)
                self.quit(bob)
                terminal.assert_untouched(self)

    def test_a_wall_written_before_shows_its_control_codes_as_stand_ins(self):
        self.node.write("scrawl.dat", vs.record([FAKE_PROMPT, "bell" + C0 + "end"], "MALLORY" + TITLE, QUERY))
        reader = self.call()
        terminal = Terminal(reader)
        reader.type_caller("r")
        reader.expect("[A/s/?]\r\n")
        reader.type_caller("a")
        reader.expect("<Q> to quit:")
        screen = reader.caller_screen
        self.assertTrue(screen.row(2).startswith("Entered on " + QUERY_SHOWN), screen.text())
        self.assertTrue(screen.row(4).startswith("?[2J?[1;1HPassword:"), screen.text())
        self.assertTrue(screen.row(5).startswith("bell???????end"), screen.text())
        self.assertTrue(screen.row(7)[53:].startswith("-- MALLORY" + TITLE_SHOWN), screen.text())
        terminal.assert_untouched(self)
        reader.type_caller("q")
        reader.expect(MENU)
        self.quit(reader)

    def test_a_burst_of_typed_ahead_entries_writes_ten_and_leaves_the_others(self):
        self.node.write("scrawl.cfg", harness.config_record("Sam Sysop", "Test BBS", 100, "", 50))
        others = [(["entry %d of another caller" % n], "MARY JONES", "3/1/24") for n in range(1, 41)]
        self.node.write("scrawl.dat", b"".join(vs.record(*entry) for entry in others))
        flood = self.call()
        # About 27 KB: an entry written, kept and signed, again and again,
        # then the way out.
        burst = "aspam\r\ryn" * 3000 + "q"
        flood.type_caller(burst)
        self.assertEqual(flood.wait_exit(timeout=120), 0)
        wall = self.wall()
        self.assertEqual([entry for entry in wall if entry[1] == "MARY JONES"],
                         [(lines, author, date) for lines, author, date in others])
        self.assertEqual([entry[0] for entry in wall if entry[1] != "MARY JONES"], [["spam"]] * 10)
        self.assertIn("You've written 10 entries on this visit, the most the wall takes!", flood.since(0))

    def test_drop_file_numbers_are_held_to_their_range(self):
        self.node.write("scrawl.dat", vs.record(["an entry"], "MARY JONES", "3/1/24"))
        erase = " <E> to erase current entry,"
        # (security line, minutes line, may erase, minutes on the title)
        cases = [("-1", "60", False, "60"),          # once 65535
                 ("65636", "60", True, "60"),        # once 100, now the most there is
                 ("level", "60", False, "60"),       # no number: no right
                 ("100", "32768", True, "32767")]    # once -32768
        for security, minutes, may_erase, shown in cases:
            with self.subTest(security=security, minutes=minutes):
                self.node.write("DORINFO1.DEF", harness.dorinfo(security=security, minutes=minutes))
                door = vs.CallerDoor(self.node, wrap=vs.faketime)
                self.addCleanup(door.close)
                door.expect("Press any key...")
                self.assertEqual(door.caller_screen.row(15).strip(), "Your time left: %s minutes" % shown)
                door.type_caller(" ")
                door.expect(MENU)
                door.type_caller("r")
                door.expect("[A/s/?]\r\n")
                door.type_caller("a")
                door.expect("<Q> to quit:")
                self.assertEqual(erase in door.since(0), may_erase)
                door.type_caller("q")
                door.expect(MENU)
                self.quit(door)

    def test_drop_file_numbers_with_erase_for_everyone(self):
        # A sysop level of 0 lets every caller erase, but not one whose
        # level is no number at all.
        self.node.write("scrawl.cfg", harness.config_record("Sam Sysop", "Test BBS", 0, "", 50))
        self.node.write("scrawl.dat", vs.record(["an entry"], "MARY JONES", "3/1/24"))
        for security, may_erase in (("0", True), ("", False), ("-5", True)):
            with self.subTest(security=security):
                door = self.call(security=security)
                door.type_caller("ra")
                door.expect("<Q> to quit:")
                self.assertEqual(" <E> to erase current entry," in door.since(0), may_erase)
                door.type_caller("q")
                door.expect(MENU)
                self.quit(door)


class StuckLock(unittest.TestCase):
    """Another process holds the wall's lock and never lets it go."""

    def setUp(self):
        self.node = vs.door_node(self)
        self.held = None

    def tearDown(self):
        self.let_go()

    def hold_lock(self):
        fd = os.open(self.node.file("scrawl.lck"), os.O_RDWR | os.O_CREAT, 0o644)
        fcntl.flock(fd, fcntl.LOCK_EX)
        self.held = fd

    def let_go(self):
        if self.held is not None:
            os.close(self.held)
            self.held = None

    def start(self, wrap=vs.faketime):
        return at_the_menu(self, self.node, wrap)

    def test_the_caller_is_told_to_wait_and_a_hang_up_ends_the_door_at_once(self):
        door = self.start()
        self.hold_lock()
        door.type_caller("a")
        asked = time.monotonic()
        door.expect("The wall is busy, one moment please...", timeout=10)
        told = time.monotonic() - asked
        self.assertGreater(told, 1.0)
        self.assertLess(told, 4.0)
        door.hang_up()
        hung_up = time.monotonic()
        self.assertEqual(door.wait_exit(timeout=10), 1)
        self.assertLess(time.monotonic() - hung_up, 2.5)

    def test_a_signal_ends_a_door_waiting_for_the_lock(self):
        door = self.start(wrap=None)  # the signal to the door itself
        self.hold_lock()
        door.type_caller("a")
        door.expect("The wall is busy, one moment please...", timeout=10)
        door.process.send_signal(signal.SIGTERM)
        sent = time.monotonic()
        self.assertEqual(door.wait_exit(timeout=10), 143)
        self.assertLess(time.monotonic() - sent, 1.0)

    def test_after_a_minute_the_entry_stays_out_and_the_visit_goes_on(self):
        # The door's clock runs ten times as fast, poll timeouts included:
        # the minute takes six seconds.
        def fast_clock(argv):
            return ["faketime", "-f", "@2024-03-07 12:00:00 x10"] + list(argv), {}

        door = self.start(wrap=fast_clock)
        door.type_caller("a")
        door.expect("-> " + TYPING)
        self.hold_lock()  # taken once the screen has opened the wall
        door.type_caller("Kilroy was here\r\r")
        door.expect("Do you want to keep this entry? (Y/N)")
        door.type_caller("y")
        door.expect("Would you like to remain anonymous? (Y/N)")
        door.type_caller("n")
        asked = time.monotonic()
        door.expect("The wall is busy, one moment please...")
        door.expect("The wall is still busy, so nothing was changed. Please try again later.", timeout=30)
        self.assertGreater(time.monotonic() - asked, 4.0)
        door.expect("Press any key...")
        self.assertEqual(self.node.read("scrawl.dat"), b"", "nothing of the entry reached the wall")
        door.type_caller(" ")
        door.expect(MENU)

        self.let_go()
        door.type_caller("a")
        door.expect("-> " + TYPING)
        door.type_caller("Kilroy was here\r\ryn")
        door.expect(MENU)
        door.type_caller("q")
        self.assertEqual(door.wait_exit(), 0)
        self.assertEqual([entry[0] for entry in vs.entries(self.node.read("scrawl.dat"))], [["Kilroy was here"]])


if __name__ == "__main__":
    unittest.main()
