# SPDX-License-Identifier: Apache-2.0
"""Moderation from the shell on the installed programs: what the sysop
erases with scrawl-wall is gone from the next caller's screen at once, with
no caller's quit needed to tidy the wall."""

import os
import re
import unittest

import harness
import visit_support as vs
from installed_support import door_home, program, run, wrapper_visit


class Moderation(unittest.TestCase):
    def setUp(self):
        self.home = door_home(self)
        self.bbs = harness.NodeDir(screens=False)
        self.addCleanup(self.bbs.remove)
        self.bbs.write("DORINFO1.DEF", harness.dorinfo(bbs="NIGHT OWL", caller=("ANNA", "MODERATE")))

    def visit(self):
        door = wrapper_visit(self.home, 1, self.bbs.file("DORINFO1.DEF"))
        door.expect("Press any key...")
        door.type_caller(" ")
        door.expect("Your Choice?\r\n")
        return door

    def test_an_entry_erased_from_the_shell_is_gone_from_the_next_readers_screen(self):
        with self.visit() as door:
            vs.write_entry(door.type_caller, door.expect, "Buy cheap pills here", menu="Your Choice?\r\n")
            vs.write_entry(door.type_caller, door.expect, "A kind word", menu="Your Choice?\r\n")
            door.type_caller("q")
            door.expect("Thanks for checking out the Scrawlbox!")
            self.assertEqual(door.wait_exit(), 0)

        erased = run([program("scrawl-wall"), "--wall", os.path.join(self.home.path, "wall"), "erase", "1"])
        self.assertEqual(erased.returncode, 0, erased.stderr)
        self.assertIn("Buy cheap pills here", erased.stdout)
        self.assertIn("dropped: 1 erased, 0 live\nkept: 1\n", erased.stdout)

        with self.visit() as door:
            start = door.mark
            door.type_caller("r")
            door.expect("[A/s/?]")
            door.type_caller("a")
            door.expect("<Q> to quit:")
            door.type_caller("\r")
            door.expect("That's it!  Press any key:")
            # The text without its colours.
            shown = re.sub(r"\x1b\[[0-9;]*[A-Za-z]", "", door.since(start))
            self.assertIn("Entry #1", shown)
            self.assertIn("A kind word", shown)
            self.assertNotIn("Entry #2", shown)
            for gone in ("Buy cheap pills here", "<KILL>"):
                self.assertNotIn(gone, shown)
