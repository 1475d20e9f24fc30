# SPDX-License-Identifier: Apache-2.0
"""rooms_check.py on a tree of three rooms made for the test, with a unit
test area, a fuzz target and a benchmark: clean as built (tests reaching
inside the rooms they are built to test), and failing with the right line
for each fault planted in it (an include that climbs, a room named but not
linked, a link not named, rooms naming each other in a circle, an include of
a header that is not in its room's face, from a room or from a test of
another room, a face naming a header its room lacks, a room with no face, a
header of a face including its room's inside); an include in angle brackets
is held as a quoted one where it names a file of the tree."""

import os
import unittest

from check_tree import check_tree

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
        base = {
            "CMakeLists.txt": CMAKE % high_links,
            "low/README.md": "# low\nThe bottom.\nUses: (nothing of the project)\nFace: a.h, more.h\n",
            "low/a.h": "#pragma once\n",
            # A header of the face may include another of it.
            "low/more.h": '#pragma once\n#include "low/a.h"\n',
            "low/inner.h": "#pragma once\n",
            # The system's headers, in angle brackets, are no room's.
            "low/a.cpp": '#include "low/a.h"\n#include "low/inner.h"\n#include <string>\n#include <sys/types.h>\n',
            "side/README.md": "# side\nBeside.\nUses: low\nFace: s.h\n",
            "side/s.h": '#pragma once\n#include "low/a.h"\n',
            "high/README.md": "# high\nThe top.\nUses: low\nFace: (none: a program)\n",
            "high/b.h": '#pragma once\n#include "low/a.h"\n',
            "high/b.cpp": '#include "high/b.h"\n',
            # Test code built to test low sees inside it; a test's own header is no room's.
            "tests/CMakeLists.txt": "scrawl_tests(low t_all)\nscrawl_tests(high t_high)\n",
            "tests/low/inner_test.cpp": '#include "low/inner.h"\n#include "low/low_world.h"\n',
            "tests/low/low_world.h": "#pragma once\n",
            "fuzz/README.md": "# fuzz\nTargets.\nUses: low\nFace: (none)\n",
            "fuzz/CMakeLists.txt": "set(low_libs t_low)\n",
            "fuzz/low_fuzz.cpp": '#include "low/inner.h"\n',
            "bench/README.md": "# bench\nFigures.\nUses: low\nFace: (none)\n",
            "bench/CMakeLists.txt": "add_executable(low_bench low_bench.cpp)\n"
                                    "target_link_libraries(low_bench PRIVATE t_low)\n",
            "bench/low_bench.cpp": '#include "low/inner.h"\n',
        }
        base.update(files)
        return check_tree(self, CHECK, base, "scrawl-rooms-")

    def test_a_clean_tree_passes(self):
        self.assertEqual(self.tree({}), (0, ""))

    def test_each_planted_fault_fails_with_its_line(self):
        inside = "which is inside low"
        offer = "to offer it to other rooms, add inner.h to the Face: line of low/README.md"
        cases = [
            ("an include that climbs", {"low/a.cpp": '#include "low/a.h"\n#include "high/b.h"\n'}, "",
             "low/a.cpp:2: includes high/b.h, but low uses only nothing"),
            ("a room named but not linked", {"high/README.md": "# high\nThe top.\nUses: low, side\nFace: (none)\n"},
             "", "high/README.md: high uses side, but its library t_high does not link it"),
            ("a link not named", {}, "t_side",
             "high/README.md: high's library t_high links side, which its Uses: line does not name"),
            ("rooms naming each other", {"low/README.md": "# low\nThe bottom.\nUses: side\nFace: a.h\n"}, "",
             "rooms use each other in a circle: low -> side -> low"),
            ("a room includes another's inside", {"high/b.cpp": '#include "high/b.h"\n#include "low/inner.h"\n'}, "",
             f"high/b.cpp:2: includes low/inner.h, {inside}; {offer}"),
            ("a room includes another's inside in angle brackets",
             {"high/b.cpp": '#include "high/b.h"\n#include <low/inner.h>\n'}, "",
             f"high/b.cpp:2: includes low/inner.h, {inside}; {offer}"),
            ("an include in angle brackets that climbs", {"low/a.cpp": '#include <high/b.h>\n'}, "",
             "low/a.cpp:1: includes high/b.h, but low uses only nothing"),
            ("a header of the face includes its room's inside",
             {"low/more.h": '#pragma once\n#include "low/a.h"\n#include "low/inner.h"\n'}, "",
             "low/more.h:3: includes low/inner.h, which is inside low, from its face, so that every room including "
             "more.h sees inside; declare what the face needs in a header of the face, or add inner.h to the Face: "
             "line of low/README.md"),
            ("a test of another room includes its inside", {"tests/high/b_test.cpp": '#include "low/inner.h"\n'}, "",
             f"tests/high/b_test.cpp:1: includes low/inner.h, {inside} (test code sees inside only what it is "
             f"built to test: high, by its scrawl_tests(high ...) line); {offer}"),
            ("a benchmark of another room includes its inside",
             {"bench/CMakeLists.txt": "add_executable(low_bench low_bench.cpp)\n"
                                      "target_link_libraries(low_bench PRIVATE t_high)\n"}, "",
             f"bench/low_bench.cpp:1: includes low/inner.h, {inside} (test code sees inside only what it is "
             f"built to test: high, by its program low_bench's links); {offer}"),
            ("a face naming a header the room lacks",
             {"side/README.md": "# side\nBeside.\nUses: low\nFace: s.h, gone.h\n"}, "",
             "side/README.md: Face: names gone.h, which side does not hold"),
            ("a room with no face", {"side/README.md": "# side\nBeside.\nUses: low\n"}, "",
             "side/README.md: no Face: line; add one under Uses: naming the headers other rooms may include "
             "(Face: a.h, b.h), or none (Face: (none))"),
        ]
        for what, files, links, said in cases:
            with self.subTest(what):
                code, out = self.tree(files, links)
                self.assertEqual(code, 1, out)
                self.assertIn(said + "\n", out)


if __name__ == "__main__":
    unittest.main()
