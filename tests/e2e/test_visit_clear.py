# SPDX-License-Identifier: Apache-2.0
"""Every clear of the caller's screen in a visit, as a terminal of today
shows it: an xterm-type emulator (plain pyte), on which a form feed is a
line feed and ESC [2J leaves the cursor where it was. After each clear the
caller sees only what was drawn after it, from row 1: the title, the menu,
the writing and reading screens over their background, the goodbye; and a
sysop's own screens that begin with ESC [2J or with ^L."""

import unittest

import harness
import visit_support as vs

CLEAR = b"\x1b[2J\x1b[H"
TYPING = b"\x1b[0;1;37;40m"  # the line input's colour, sent once it waits


def render(data):
    screen = harness.Screen(cp437=True)
    screen.feed(data)
    return screen


class ClearsOnATerminalOfToday(unittest.TestCase):
    def visit(self, node):
        node.write("scrawl.dat", vs.record(["Graffiti on the wall"], "MARY JONES", "12/31/93"))
        self.door = vs.CallerDoor(node)
        self.addCleanup(self.door.close)
        self.door.caller_screen = harness.Screen(cp437=True)
        self.seen = []

    def step(self, keys, text, first_row, row=1, cleared=True):
        """Types keys, waits for text, and checks the caller's screen against
        what came after the last clear, drawn on a fresh screen; `cleared`:
        the keys led to a clear of their own."""
        if keys:
            self.door.type_caller(keys)
        self.door.expect(text)
        sent = bytes(self.door.caller_bytes)
        clear = sent.rfind(CLEAR)
        if cleared:
            self.assertGreater(clear, self.seen[-1] if self.seen else -1, "a new clear before %r" % text)
        self.seen.append(clear)
        after = render(sent[clear + len(CLEAR):])
        shown = self.door.caller_screen
        self.assertEqual(shown.text(), after.text(), "only what came after the clear, before %r" % text)
        self.assertTrue(shown.row(row).startswith(first_row), shown.text())

    def walk(self, title_row, row):
        self.step(None, "Press any key...", title_row, row)
        self.step(" ", "Your Choice?\r\n", "Welcome to the Scrawlbox, John Smith")
        self.step("a", b"-> " + TYPING, "Writing on the Wall")
        self.door.type_caller("Hi there\r\r")
        self.door.expect("(Y/N)")
        self.door.type_caller("y")
        self.door.expect("(Y/N)")
        self.step("n", "Your Choice?\r\n", "Welcome to the Scrawlbox, John Smith")
        # The question stands under the menu.
        self.step("r", "[A/s/?]\r\n", "Welcome to the Scrawlbox, John Smith", cleared=False)
        self.step("a", "<Q> to quit:", "Entry #1")
        self.step("\r", "<Q> to quit:", "Entry #2")
        self.step("\r", "That's it!  Press any key:", "Entry #2", cleared=False)
        self.step(" ", "Your Choice?\r\n", "Welcome to the Scrawlbox, John Smith")
        self.step("q", "Now returning to TEST BBS\r\n", "Thanks for checking out the Scrawlbox!")
        self.assertEqual(self.door.wait_exit(), 0)

    def test_the_demo_screens(self):
        self.visit(vs.door_node(self))
        # The demo title begins with ESC [H ESC [J and an empty line, its
        # background with ESC [2J.
        self.walk("       \u2502", 2)

    def test_a_sysops_screens_beginning_with_esc_2j_and_with_form_feed(self):
        node = vs.door_node(self)
        node.write("scrawl.ans", b"\x1b[2J\x1b[1;33mMY OWN TITLE\r\n\r\nPress a key below.\r\n")
        # The background draws one line; the wall screens write over it from row 1.
        node.write("scbkg.ans", b"\x0c\x1b[41m" + b" " * 30 + b"BACKGROUND\r\n")
        self.visit(node)
        self.walk("MY OWN TITLE", 1)
        self.assertNotIn(b"\x0c", self.door.caller_bytes, "no form feed reaches an ANSI caller")


if __name__ == "__main__":
    unittest.main()
