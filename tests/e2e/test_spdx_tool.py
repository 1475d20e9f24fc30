# SPDX-License-Identifier: Apache-2.0
"""tools/spdx on a small tree of its own (no git there): which files it
takes for sources, where the licence line goes in each language, and that
--check fails until --add has run and --add changes nothing a second time."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness

LINE = "SPDX-License-Identifier: Apache-2.0"
# name: (text before, text after --add, or None for a file that is no source)
TREE = {
    "door/wall.cpp": ("#include <string>\n", "// " + LINE + "\n#include <string>\n"),
    "door/wall.h": ("#pragma once\r\n", "// " + LINE + "\r\n#pragma once\r\n"),
    "CMakeLists.txt": ("project(X)\n", "# " + LINE + "\nproject(X)\n"),
    "cmake/rules.cmake": ("set(A 1)\n", "# " + LINE + "\nset(A 1)\n"),
    "tools/run": ("#!/usr/bin/env bash\necho hi\n", "#!/usr/bin/env bash\n# " + LINE + "\necho hi\n"),
    "tools/probe": ("#!/usr/bin/python3\n\"\"\"Doc.\"\"\"\n", "#!/usr/bin/python3\n# " + LINE + "\n\"\"\"Doc.\"\"\"\n"),
    "tests/check.py": ("import os\n", "# " + LINE + "\nimport os\n"),
    "man/door.1": (".TH DOOR 1\n", '.\\" ' + LINE + "\n.TH DOOR 1\n"),
    "man/table.5": ("'\\\" t\n.TH T 5\n", "'\\\" t\n" + '.\\" ' + LINE + "\n.TH T 5\n"),
    "fuzz/dict/keys.dict": ("kw=\"x\"\n", "# " + LINE + "\nkw=\"x\"\n"),
    "bench/ref.c": ("int x;\n", "// " + LINE + "\nint x;\n"),
    "README.md": ("# X\n", None),
    "tools/notes": ("plain text\n", None),
    "tests/data/wall/check.py": ("data\n", None),
    "fuzz/corpus/wall/seed.c": ("seed\n", None),
    "build/gen.cpp": ("int y;\n", None),
    "door/cp437.cpp": (b"// \xdb\xb0 blocks\n", b"// " + LINE.encode() + b"\n// \xdb\xb0 blocks\n"),
    "door/done.cpp": ("// " + LINE + "\nint z;\n", "// " + LINE + "\nint z;\n"),
}


class SpdxTool(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="scrawl-spdx-")
        self.addCleanup(shutil.rmtree, self.top, True)
        os.makedirs(os.path.join(self.top, "tools"))
        self.tool = os.path.join(self.top, "tools", "spdx")
        # The tool is a source of the tree too: --add gives it the line
        # once the tree has one (after the first --add over it).
        shutil.copy(os.path.join(harness.REPO, "tools", "spdx"), self.tool)
        for name, (before, _) in TREE.items():
            path = os.path.join(self.top, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(before.encode("latin-1") if isinstance(before, str) else before)
        os.chmod(os.path.join(self.top, "tools", "run"), 0o755)

    def run_tool(self, option):
        return subprocess.run([self.tool, option], capture_output=True, text=True, timeout=30)

    def read(self, name):
        with open(os.path.join(self.top, name), "rb") as f:
            return f.read()

    def test_check_lists_the_sources_without_the_line_and_add_puts_it_where_each_language_wants_it(self):
        lacking = sorted(name for name, (before, after) in TREE.items() if after is not None and after != before)
        checked = self.run_tool("--check")
        self.assertEqual(checked.returncode, 1)
        tool_lacks = ["tools/spdx"] if LINE not in self.read("tools/spdx").decode().split("\n", 2)[1] else []
        self.assertEqual(sorted(checked.stdout.split()), sorted(lacking + tool_lacks))

        self.assertEqual(self.run_tool("--add").returncode, 0)
        for name, (before, after) in TREE.items():
            with self.subTest(name=name):
                expected = before if after is None else after
                self.assertEqual(self.read(name), expected.encode("latin-1") if isinstance(expected, str) else expected)
        self.assertTrue(os.access(os.path.join(self.top, "tools", "run"), os.X_OK), "the mode is kept")

        self.assertEqual(self.run_tool("--check").returncode, 0)
        before = {name: self.read(name) for name in TREE}
        self.assertEqual(self.run_tool("--add").stdout, "")
        self.assertEqual({name: self.read(name) for name in TREE}, before)

    def test_anything_but_check_or_add_is_refused(self):
        self.assertEqual(self.run_tool("--fix").returncode, 64)


if __name__ == "__main__":
    unittest.main()
