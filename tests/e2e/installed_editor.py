# SPDX-License-Identifier: Apache-2.0
"""The configuration editor for a sysop in a hurry, installed: a new home
begins from the sample, Ctrl-C and the ending signals save nothing, and
--show and --set work from the shell. Run from test_installed."""

import os
import shutil
import signal
import unittest

import harness
from installed_support import SAMPLES, program, run, scratch

__all__ = ["EditorInAHurry"]

UP, ENTER, CTRL_C = b"\x1b[A", b"\r", b"\x03"


def wait_menu(editor):
    editor.wait_console("Configuration Editor")
    editor.wait_until(lambda: editor.console.cell(7, 15).data == "Q", what="the menu")


class EditorInAHurry(unittest.TestCase):
    def setUp(self):
        self.node = harness.NodeDir(screens=False)
        self.addCleanup(self.node.remove)
        self.sample = os.path.join(SAMPLES, "scrawl.cfg")
        with open(self.sample, "rb") as f:
            self.sample_bytes = f.read()

    def editor(self, argv=None):
        editor = harness.Program(argv or [program("scrawlcfg")], self.node.path)
        self.addCleanup(editor.close)
        return editor

    def test_a_new_home_begins_from_the_installed_sample_and_says_so(self):
        editor = self.editor()
        wait_menu(editor)
        note = "No scrawl.cfg here: beginning from the sample " + os.path.realpath(self.sample)
        # The first screen line, wrapped at column 80 when the prefix is long.
        self.assertEqual((editor.console.screen.display[0] + editor.console.screen.display[1]).rstrip(), note)
        editor.type_local(UP + ENTER)
        self.assertEqual(editor.wait_exit(), 0)
        self.assertEqual(self.node.read("scrawl.cfg"), self.sample_bytes)
        self.assertNotIn("Warning", editor.console.text())

    def test_without_a_sample_it_begins_from_zeros_with_the_warnings_before_editing(self):
        programs = scratch(self)
        shutil.copy(program("scrawlcfg"), programs)
        editor = self.editor([os.path.join(programs, "scrawlcfg")])
        wait_menu(editor)
        self.assertEqual([editor.console.row(n) for n in (1, 2, 3)],
                         ["No scrawl.cfg here and no sample found: beginning from zeros.",
                          "Warning: Max Wall Entries is 0: the wall is emptied each time a caller quits.",
                          "Warning: Sysop Security Level is 0: every caller may erase."])
        editor.type_local(CTRL_C)
        self.assertEqual(editor.wait_exit(), 130)
        self.assertFalse(self.node.exists("scrawl.cfg"))

    def test_ctrl_c_and_the_ending_signals_save_nothing_and_give_the_terminal_back(self):
        before = harness.config_record("Old Sysop", "Old BBS", 100, "", 50)
        self.node.write("scrawl.cfg", before)
        ends = [("Ctrl-C at the menu", [CTRL_C], None, 130),
                ("Ctrl-C in a name", [ENTER, b"Typed but never saved", CTRL_C], None, 130),
                ("SIGINT", [], signal.SIGINT, 130),
                ("SIGTERM in a name", [ENTER, b"xyz"], signal.SIGTERM, 143)]
        for name, keys, sig, code in ends:
            with self.subTest(end=name):
                editor = self.editor()
                wait_menu(editor)
                for key in keys:
                    editor.type_local(key)
                    if key == ENTER:
                        editor.wait_console("Please enter your name as sysop.")
                if sig:
                    editor.wait_until(lambda: keys == [] or "xyz" in editor.console.text(), what="the typing")
                    os.kill(editor.process.pid, sig)
                self.assertEqual(editor.wait_exit(), code)
                self.assertIn("Nothing was saved.", editor.console.text())
                self.assertNotIn("Configuration Editor", editor.console.text(), "the windows are closed")
                self.assertEqual(editor.terminal_mode(), editor.initial_mode)
                self.assertEqual(self.node.read("scrawl.cfg"), before)

    def test_show_and_set_from_the_shell_with_the_editors_ranges(self):
        # Where there is no file, --set begins from the sample too.
        result = run([program("scrawlcfg"), "--set", "SysopName=Zoë Sysop", "BbsName=Night Owl", "MaxEntries=$14"],
                     cwd=self.node.path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "Scrawlbox configuration updated.\n")
        self.assertIn("beginning from the sample", result.stderr)
        shown = run([program("scrawlcfg"), "--show"], cwd=self.node.path)
        self.assertEqual((shown.returncode, shown.stderr), (0, ""))
        self.assertEqual(shown.stdout, "SysopName: Zoë Sysop\nBbsName: Night Owl\nSysopLevel: 100\nDropPath: \n"
                                       "MaxEntries: 20\n")
        saved = self.node.read("scrawl.cfg")
        self.assertEqual(saved[:10], b"\x09Zo\x89 Sysop")  # ë in code page 437

        for bad, reason in [("MaxEntries=300", "MaxEntries is a whole number from 0 to 255, not \"300\""),
                            ("SysopLevel=40000", "SysopLevel is a whole number from -32768 to 32767"),
                            ("Colour=3", "no setting \"Colour\"")]:
            with self.subTest(bad=bad):
                result = run([program("scrawlcfg"), "--set", "SysopLevel=5", bad], cwd=self.node.path)
                self.assertEqual(result.returncode, 64)
                self.assertTrue(result.stderr.startswith("scrawlcfg: " + reason), result.stderr)
                self.assertEqual(self.node.read("scrawl.cfg"), saved, "all or nothing")

        # A command line it does not take is told as every program's is.
        for argv, reason in [(["--set"], "--set needs NAME=VALUE"), (["--show", "x"], "--show takes nothing after it"),
                             (["--bogus\x1b[2J"], "unknown option --bogus?[2J")]:
            with self.subTest(argv=argv):
                result = run([program("scrawlcfg")] + argv, cwd=self.node.path)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (64, "", "scrawlcfg: %s (see scrawlcfg --help)\n" % reason))
                self.assertEqual(self.node.read("scrawl.cfg"), saved)

        result = run([program("scrawlcfg"), "--set", "MaxEntries=0", "SysopLevel=-1"], cwd=self.node.path)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout.splitlines(), [
            "Scrawlbox configuration updated.",
            "Warning: Max Wall Entries is 0: the wall is emptied each time a caller quits.",
            "Warning: Sysop Security Level is -1: every caller may erase."])


if __name__ == "__main__":
    unittest.main()
