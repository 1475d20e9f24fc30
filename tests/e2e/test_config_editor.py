# SPDX-License-Identifier: Apache-2.0
"""The sysop's configuration editor on a pseudo-terminal: what it draws, what
it writes to scrawl.cfg, how it ends."""

import os
import struct
import subprocess
import time
import unittest

import harness
import visit_support as vs

UP, DOWN, ENTER = b"\x1b[A", b"\x1b[B", b"\r"
MENU_LABELS = ["System Information  ", "Sysop Security Level", "Dropfile Path       ",
               "Max Wall Entries    ", "QUIT TO DOS         "]


def parse_record(data):
    """scrawl.cfg as the door reads it: texts by their length bytes."""
    def text(offset):
        return data[offset + 1:offset + 1 + data[offset]]
    return {"sysop": text(0), "bbs": text(51), "level": struct.unpack_from("<h", data, 102)[0],
            "reserved": data[104], "path": text(105), "entries": data[171]}


class EditorTest(unittest.TestCase):
    def setUp(self):
        self.node = harness.NodeDir(screens=False)
        self.addCleanup(self.node.remove)

    def start(self, argv=None):
        program = harness.Program(argv or [harness.EDITOR], self.node.path)
        self.addCleanup(program.close)
        return program

    def wait_menu(self, program):
        program.wait_console("Configuration Editor")
        program.wait_until(lambda: program.console.cell(7, 15).data == "Q", what="the last menu item")

    def bar_on(self, program, item):
        cell = program.console.cell(7, 10 + item)
        return cell.fg == "green" and cell.bold and cell.bg == "black"

    def quit(self, program):
        program.type_local(UP + ENTER)
        self.assertEqual(program.wait_exit(), 0)
        self.assertIn("Scrawlbox configuration updated.", program.console.text())
        self.assertEqual(program.terminal_mode(), program.initial_mode, "the terminal is restored")

    def test_menu_on_screen_and_quit_at_once_writes_zeros(self):
        program = self.start()
        self.wait_menu(program)
        screen = program.console
        self.assertEqual(screen.row(10), "    ██Scrawlbox 1.0██████████")
        for i, label in enumerate(MENU_LABELS):
            self.assertEqual(screen.row(11 + i), "    █ " + label + "  █▒▒")
        self.assertEqual(screen.row(16), "    ███Configuration Editor██▒▒")
        self.assertEqual(screen.row(17), "      " + "▒" * 25)
        interior = screen.cell(8, 12)
        self.assertEqual((interior.fg, interior.bg), ("black", "white"))
        title = screen.cell(7, 10)
        self.assertEqual((title.fg, title.bold, title.bg), ("red", True, "white"))
        self.assertTrue(self.bar_on(program, 1))
        self.assertTrue(screen.screen.cursor.hidden)

        program.type_local(UP)
        program.wait_until(lambda: self.bar_on(program, 5), what="the bar on QUIT TO DOS")
        self.assertFalse(self.bar_on(program, 1))
        program.type_local(ENTER)
        self.assertEqual(program.wait_exit(), 0)
        # No sample beside a build tree's editor: zeros, said before editing
        # with the warnings, and again after saving.
        zeros = ["Warning: Max Wall Entries is 0: the wall is emptied each time a caller quits.",
                 "Warning: Sysop Security Level is 0: every caller may erase."]
        self.assertEqual([screen.row(n) for n in range(1, 7)],
                         ["No scrawl.cfg here and no sample found: beginning from zeros."] + zeros
                         + ["Scrawlbox configuration updated."] + zeros)
        self.assertEqual(program.terminal_mode(), program.initial_mode)
        self.assertEqual(self.node.read("scrawl.cfg"), bytes(172), "written as chosen all the same")

    def test_settings_are_written_as_the_door_reads_them(self):
        program = self.start()
        self.wait_menu(program)
        program.type_local(b"\x1b")  # no choice: the menu comes back on item 1
        time.sleep(0.3)
        program.type_local(ENTER)
        program.wait_console("Please enter your name as sysop.")
        # Row 23, the dialog's lower frame, says what the names are for.
        self.assertIn("[ Shown to callers when the drop file names none ]", program.console.row(23))
        program.type_local("Joe Sysop\r")
        program.wait_console("Please enter your BBS name.")
        program.type_local("The Wall BBS\r")

        self.wait_menu(program)
        program.type_local(DOWN + ENTER)
        program.wait_console("[ Please enter your sysop security level ]")
        program.type_local("\r-5\r")

        self.wait_menu(program)
        program.type_local(DOWN + DOWN + ENTER)
        program.wait_console("[ Enter the path to your DORINFOx.DEF or DOOR.SYS file ]")
        program.type_local("C:\\BBS\\\r")

        self.wait_menu(program)
        program.type_local(DOWN + DOWN + DOWN + ENTER)
        program.wait_console("Please enter the maximum number of entries to keep: > ")
        program.type_local("255\r")

        self.wait_menu(program)
        self.quit(program)
        data = self.node.read("scrawl.cfg")
        self.assertEqual(len(data), 172)
        self.assertEqual(parse_record(data), {"sysop": b"Joe Sysop", "bbs": b"The Wall BBS", "level": -5,
                                              "reserved": 0, "path": b"C:\\BBS", "entries": 255})

    def test_existing_file_is_shown_and_written_back_as_one_record(self):
        record = bytearray(harness.config_record("Old Sysop", "Old Board", 100, "/srv/bbs", 50, reserved=1))
        record[30] = 0x77  # after the sysop's name: kept as read
        self.node.write("scrawl.cfg", bytes(record) + b"x" * 28)
        program = self.start()
        self.wait_menu(program)
        program.type_local(ENTER)
        program.wait_console("Old Sysop")
        program.type_local(ENTER)
        program.wait_console("Old Board")
        program.type_local(ENTER)
        self.wait_menu(program)
        self.quit(program)
        self.assertEqual(self.node.read("scrawl.cfg"), bytes(record))

    def test_a_file_it_cannot_use_ends_it_at_start_up(self):
        self.node.write("scrawl.cfg", bytes(100))
        program = self.start()
        self.assertEqual(program.wait_exit(), 100)
        self.assertIn("Runtime error 100", program.console.text())
        self.assertNotIn("Configuration Editor", program.console.text())
        self.assertEqual(program.terminal_mode(), program.initial_mode)
        self.assertEqual(self.node.read("scrawl.cfg"), bytes(100))

    def test_read_only_file_is_access_denied_at_start_up(self):
        record = harness.config_record("Joe")
        self.node.write("scrawl.cfg", record)
        os.chmod(self.node.file("scrawl.cfg"), 0o444)
        argv = [harness.EDITOR]
        if os.geteuid() == 0:
            # Root opens any file for writing: run as an ordinary user instead.
            os.chmod(self.node.path, 0o755)
            argv = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", vs.reachable_copy(harness.EDITOR)]
        program = self.start(argv)
        self.assertEqual(program.wait_exit(), 5)
        self.assertIn("Runtime error 5", program.console.text())
        self.assertNotIn("Configuration Editor", program.console.text())
        self.assertEqual(program.terminal_mode(), program.initial_mode)
        self.assertEqual(self.node.read("scrawl.cfg"), record)

    def test_without_a_terminal_it_says_so_and_touches_nothing(self):
        result = subprocess.run([harness.EDITOR], cwd=self.node.path, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=10)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"terminal", result.stderr)
        self.assertFalse(self.node.exists("scrawl.cfg"))


if __name__ == "__main__":
    unittest.main()
