# SPDX-License-Identifier: Apache-2.0
"""namespace_check.py on a small tree of rooms made for the test: clean as
built (names in namespaces, a program's main at the top, an alias and a
.cpp's using-declaration, code that only looks like a declaration in
comments and texts), and failing with the right line for each fault planted
in it (a function or a struct outside every namespace, an anonymous
namespace outside the room's, a using-directive anywhere: at the top of a
.cpp, inside its namespace or a function, in a header; a using-declaration
or a using-enum in a header)."""

import os
import unittest

from check_tree import check_tree

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "namespace_check.py")

CLEAN = {
    "kit/a.h": "#pragma once\n#include <string>\n\nnamespace kit {\n\n// void Global();\n"
               "using Text = std::string;\nstruct Record {\n  int x = 0;\n};\n"
               "inline int Twice(int n) {\n  using std::max;\n  return max(n, 2 * n);\n}\n\n}  // namespace kit\n",
    "kit/a.cpp": '#include "kit/a.h"\n\nusing kit::Record;\n\nnamespace kit {\n\nnamespace {\n\n'
                 'const char* kText = "void Global() { }";\nconstexpr int kMany = 1\'000;\n\n}  // namespace\n\n'
                 "Record Make() { return Record{}; }\n\n}  // namespace kit\n",
    "kit/nested.h": "#pragma once\nnamespace kit::detail {\nvoid Helper();\n}\n",
    "door/door_main.cpp": '#include "kit/a.h"\n\nint main(int argc, char** argv) {\n  (void)argc;\n'
                          "  (void)argv;\n  return 0;\n}\n",
    # Not a room: the tests' own code is not held to it.
    "tests/helper.cpp": "int Helper() { return 1; }\n",
}


class NamespaceCheck(unittest.TestCase):
    def tree(self, files):
        return check_tree(self, CHECK, {**CLEAN, **files}, "scrawl-namespaces-")

    def test_a_clean_tree_passes(self):
        self.assertEqual(self.tree({}), (0, ""))

    def test_each_planted_fault_fails_with_its_line(self):
        cases = [
            ("a function outside every namespace",
             {"wall/w.cpp": "namespace wall {\nvoid Kept();\n}  // namespace wall\n\nvoid Loose() {}\n"},
             "wall/w.cpp: void Loose() stands outside every namespace"),
            ("a struct of a header outside every namespace",
             {"config/c.h": "#pragma once\nstruct Settings {\n  int n;\n};\n"},
             "config/c.h: struct Settings stands outside every namespace"),
            ("a using-declaration in a header",
             {"kit/b.h": "#pragma once\nnamespace kit {\nusing platform::PString;\n}\n"},
             "kit/b.h: using platform::PString; in a header"),
            ("an anonymous namespace outside the room's",
             {"door/d.cpp": "namespace door {\nvoid Kept();\n}  // namespace door\n"
                            "namespace { int Hidden() { return 2; } }\n"},
             "door/d.cpp: an anonymous namespace stands outside every namespace; put it inside the room's"),
            ("a using-directive in a header",
             {"ftn/f.h": "#pragma once\nnamespace ftn {\nusing namespace std;\n}\n"},
             "ftn/f.h: using namespace std; (write the names qualified)"),
            ("a using-directive at the top of a .cpp",
             {"door/d.cpp": "using namespace kit;\nnamespace door {\n}\n"},
             "door/d.cpp: using namespace kit; (write the names qualified)"),
            ("a using-directive inside a .cpp's namespace",
             {"door/d.cpp": "namespace door {\nusing namespace kit;\n}\n"},
             "door/d.cpp: using namespace kit; (write the names qualified)"),
            ("a using-directive in a function of a .cpp",
             {"wall/w.cpp": "namespace wall {\nvoid F() {\n  using namespace std::literals;\n}\n}\n"},
             "wall/w.cpp: using namespace std::literals; (write the names qualified)"),
            ("a using-enum in a header",
             {"tools/t.h": "#pragma once\nnamespace walltool {\nusing enum platform::PcColour;\n}\n"},
             "tools/t.h: using enum platform::PcColour; in a header"),
        ]
        for what, files, said in cases:
            with self.subTest(what):
                code, out = self.tree(files)
                self.assertEqual(code, 1, out)
                self.assertIn(said + "\n", out)


if __name__ == "__main__":
    unittest.main()
