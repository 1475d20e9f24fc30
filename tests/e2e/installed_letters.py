# SPDX-License-Identifier: Apache-2.0
"""Letters beyond ASCII in entries, on the installed programs: scrawl-node
lets the door take code page 437's letters (QV_8BIT=ON), from a UTF-8
caller through the line's codec and from a CP437 caller as bytes; each
reads both entries in its own character set, and scrawl-wall shows them in
UTF-8. With ,utf8keys one line takes both callers' keys and sends code
page 437. --7bit keeps the 7-bit lines. Run from test_installed."""

import json
import os
import subprocess
import unittest

import harness
import visit_support as vs
from installed_support import door_home, program, wrapper_visit

__all__ = ["LettersBeyondAscii"]

CAFE = "Café ünïcode"
CAFE_CP437 = CAFE.encode("cp437")  # b"Caf\x82 \x81n\x8bcode"


class LettersBeyondAscii(unittest.TestCase):
    def setUp(self):
        self.home = door_home(self)
        self.bbs = harness.NodeDir(screens=False)
        self.addCleanup(self.bbs.remove)
        self.bbs.write("DORINFO1.DEF", harness.dorinfo(caller=("ANNA", "LETTERS")))

    def visit(self, node, utf8, *options, line_options=""):
        """A caller who writes CAFE and then reads the whole wall; gives
        the bytes the caller received while reading. `utf8`: the caller
        types UTF-8 and, unless `line_options` says otherwise, the line
        translates both ways (--utf8)."""
        encoding = "utf-8" if utf8 else "cp437"
        args = (["--utf8"] if utf8 and not line_options else []) + list(options)
        with wrapper_visit(self.home, node, self.bbs.file("DORINFO1.DEF"), *args,
                           line_options=line_options) as door:
            door.expect("Press any key...")
            door.type_caller(" ")
            door.expect("Your Choice?\r\n")
            vs.write_entry(lambda text: door.type_caller(text.encode(encoding)), door.expect, CAFE,
                           menu="Your Choice?\r\n")
            door.type_caller("r")
            door.expect("[A/s/?]\r\n")
            start = door.mark
            door.type_caller("a")
            for _ in self.wall_lines():
                door.expect("<Q> to quit:")
                door.type_caller("\r")
            door.expect("That's it!  Press any key:")
            read = bytes(door.caller_bytes[start:])
            door.type_caller(" ")
            door.expect("Your Choice?\r\n")
            door.type_caller("q")
            self.assertEqual(door.wait_exit(), 0)
        return read

    def wall_lines(self):
        with open(os.path.join(self.home.path, "wall", "scrawl.dat"), "rb") as f:
            return [lines for lines, _author, _date in vs.entries(f.read())]

    def test_a_utf8_and_a_cp437_caller_write_cafe_and_each_reads_both(self):
        self.visit(1, True)
        read_by_cp437 = self.visit(2, False)
        self.assertEqual(self.wall_lines(), [[CAFE], [CAFE]], "the same code page 437 bytes from either caller")
        self.assertEqual(read_by_cp437.count(CAFE_CP437), 2)
        # The first caller again, reading: UTF-8 through the line's codec.
        read_by_utf8 = self.visit(1, True)
        self.assertEqual(read_by_utf8.count(CAFE.encode("utf-8")), 3)
        self.assertNotIn(CAFE_CP437, read_by_utf8)

        wall = os.path.join(self.home.path, "wall")
        listed = subprocess.run([program("scrawl-wall"), "--wall", wall, "list"], capture_output=True, timeout=20)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertEqual(listed.stdout.decode("utf-8").count(CAFE), 3)
        exported = subprocess.run([program("scrawl-wall"), "--wall", wall, "export", "--format", "json"],
                                  capture_output=True, timeout=20)
        self.assertEqual(exported.returncode, 0, exported.stderr)
        self.assertEqual(json.dumps(json.loads(exported.stdout), ensure_ascii=False).count(CAFE), 3, exported.stdout)

    def test_with_utf8keys_one_line_takes_utf8_and_cp437_callers_and_sends_cp437(self):
        # As behind a BBS that converts only the door's output: both
        # callers' keys arrive on the same kind of line.
        read_by_utf8 = self.visit(1, True, line_options=",utf8keys")
        read_by_cp437 = self.visit(2, False, line_options=",utf8keys")
        self.assertEqual(self.wall_lines(), [[CAFE], [CAFE]], "the same code page 437 bytes from either caller")
        self.assertEqual(read_by_utf8.count(CAFE_CP437), 1, "what the door sends stays code page 437")
        self.assertEqual(read_by_cp437.count(CAFE_CP437), 2)
        self.assertNotIn(CAFE.encode("utf-8"), read_by_utf8 + read_by_cp437)

    def test_with_7bit_the_letters_beyond_ascii_stay_out(self):
        self.visit(1, True, "--7bit")
        self.visit(2, False, "--7bit")
        self.assertEqual(self.wall_lines(), [["Caf ncode"], ["Caf ncode"]])


if __name__ == "__main__":
    unittest.main()
