# SPDX-License-Identifier: Apache-2.0
"""The door as a local sysop meets it: title, menu, goodbye, exit codes."""

import time
import unittest

import harness


class DoorSpine(unittest.TestCase):
    def setUp(self):
        self.node = harness.NodeDir()
        self.node.write("scrawl.cfg", harness.config_record(max_entries=10))
        self.node.write("DORINFO1.DEF", harness.dorinfo(bbs="Night Owl", port="COM0"))

    def tearDown(self):
        self.node.remove()

    def test_title_menu_redraw_and_goodbye(self):
        with harness.door(self.node) as door:
            door.wait_console("The Graffiti Wall Door")
            door.wait_console("Welcome to the wall, John Smith!")
            door.wait_console("Press any key...")
            door.type_local("x")
            door.wait_console("Your Choice?")
            screen = door.console
            self.assertEqual(screen.row(1), "Welcome to the Scrawlbox, John Smith")
            self.assertEqual(screen.row(3), "Scrawlbox MAIN MENU")
            self.assertEqual(screen.row(4), "-=-=-=-=-=-=-=-=-=-=-")
            self.assertEqual([screen.row(n) for n in (5, 6, 7)],
                             ["A)dd to the wall", "R)ead the wall", "Q)uit to BBS"])
            self.assertEqual(screen.row(9), "Your Choice?")
            # The menu in colour: name bright green, heading bright cyan.
            self.assertEqual((screen.cell(27, 1).fg, screen.cell(27, 1).bold), ("green", True))
            self.assertEqual((screen.cell(11, 3).fg, screen.cell(11, 3).bold), ("cyan", True))
            self.assertEqual((screen.cell(1, 3).fg, screen.cell(1, 3).bold), ("blue", False))
            # The status line: the caller's name and the node.
            self.assertIn("John Smith of Springfield", screen.row(24))
            self.assertIn("[Line 01]", screen.row(24))

            # Keys the menu does not take change nothing; E draws the same
            # menu again (the caller's side shows the redraw, see the line tests).
            door.type_local("zE")
            door.pump(0.3)
            self.assertEqual(door.console.row(1), "Welcome to the Scrawlbox, John Smith")
            self.assertEqual(door.console.row(9), "Your Choice?")

            door.type_local("q")
            door.wait_console("Thanks for checking out the Scrawlbox!")
            shown = time.monotonic()
            door.wait_console("Now returning to NIGHT OWL")
            self.assertEqual(door.wait_exit(), 0)
            self.assertGreater(time.monotonic() - shown, 0.8)
            # The terminal comes back as it was found.
            self.assertEqual(door.terminal_mode(), door.initial_mode)

    def test_missing_configuration_ends_with_2_and_shows_nothing(self):
        self.node.write("scrawl.cfg", b"")
        import os
        os.remove(self.node.file("scrawl.cfg"))
        with harness.door(self.node) as door:
            self.assertEqual(door.wait_exit(), 2)
            self.assertNotIn("Press any key", door.console.text())
            self.assertIn(b"Runtime error 2", bytes(door.console_bytes))

    def test_short_configuration_ends_with_100(self):
        self.node.write("scrawl.cfg", bytes(100))
        with harness.door(self.node) as door:
            self.assertEqual(door.wait_exit(), 100)

    def test_dsys_reads_door_sys_and_greets_the_caller(self):
        lines = ["COM0:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", "ALICE COOPER", "Detroit, MI",
                 "555-1234", "555-5678", "SECRET", "50", "1", "01/01/94", "3600", "60", "GR", "23"]
        self.node.write("DOOR.SYS", ("\r\n".join(lines) + "\r\n").encode())
        with harness.door(self.node, args=["/dsys"]) as door:
            door.wait_console("Press any key...")
            door.type_local("x")
            door.wait_console("Welcome to the Scrawlbox, Alice Cooper")
            door.type_local("Q")
            self.assertEqual(door.wait_exit(), 0)
            self.assertIn("Now returning to BBS", door.console.text())

    def test_missing_drop_file_ends_with_4(self):
        import os
        os.remove(self.node.file("DORINFO1.DEF"))
        with harness.door(self.node) as door:
            self.assertEqual(door.wait_exit(), 4)
            self.assertNotIn("Press any key", door.console.text())


if __name__ == "__main__":
    unittest.main()
