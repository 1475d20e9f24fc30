# SPDX-License-Identifier: Apache-2.0
"""rooms_check.py on a tree of three rooms made for the test: clean as
built, and failing with the right line for each fault planted in it (an
include that climbs, a room named but not linked, a link not named, rooms
naming each other in a circle)."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "rooms_check.py")

CMAKE = """scrawl_library(t_low low)
scrawl_library(t_side side)
scrawl_library(t_high high)
target_link_libraries(t_side PUBLIC t_low)
add_library(t_all INTERFACE)
target_link_libraries(t_all INTERFACE t_low)
target_link_libraries(t_high PUBLIC t_all
                      %s)
"""


class RoomsCheck(unittest.TestCase):
    def tree(self, files, high_links=""):
        top = tempfile.mkdtemp(prefix="scrawl-rooms-")
        self.addCleanup(subprocess.run, ["rm", "-rf", top])
        base = {
            "CMakeLists.txt": CMAKE % high_links,
            "low/README.md": "# low\nThe bottom.\nUses: (nothing of the project)\n",
            "low/a.h": "#pragma once\n",
            "side/README.md": "# side\nBeside.\nUses: low\n",
            "side/s.h": '#pragma once\n#include "low/a.h"\n',
            "high/README.md": "# high\nThe top.\nUses: low\n",
            "high/b.h": '#pragma once\n#include "low/a.h"\n',
            "high/b.cpp": '#include "high/b.h"\n',
        }
        base.update(files)
        for name, text in base.items():
            path = os.path.join(top, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, top], capture_output=True, text=True, timeout=30)
        return done.returncode, done.stdout

    def test_a_clean_tree_passes(self):
        self.assertEqual(self.tree({}), (0, ""))

    def test_each_planted_fault_fails_with_its_line(self):
        cases = [
            ("an include that climbs", {"low/a.cpp": '#include "high/b.h"\n'}, "",
             "low/a.cpp: includes high/b.h, but low uses only nothing"),
            ("a room named but not linked", {"high/README.md": "# high\nThe top.\nUses: low, side\n"}, "",
             "high/README.md: high uses side, but its library t_high does not link it"),
            ("a link not named", {}, "t_side",
             "high/README.md: high's library t_high links side, which its Uses: line does not name"),
            ("rooms naming each other", {"low/README.md": "# low\nThe bottom.\nUses: side\n"}, "",
             "rooms use each other in a circle: low -> side -> low"),
        ]
        for what, files, links, said in cases:
            with self.subTest(what):
                code, out = self.tree(files, links)
                self.assertEqual(code, 1, out)
                self.assertIn(said + "\n", out)


if __name__ == "__main__":
    unittest.main()
