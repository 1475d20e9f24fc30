# SPDX-License-Identifier: Apache-2.0
"""tests/README.md maps every file of tests/ there is, by folder, and names
none that is gone.

A folder's part of the map is its row of the table "By folder" (first cell
`FOLDER/`) and any section whose heading names `FOLDER/`. Each file of a
folder is named in its part, by its name or by its name without the
extension (`clock_test`; `fake_world` for the .h and the .cpp); a file at
the top of tests/ anywhere in the map; each folder of tests/data/ in data/'s
row, as `NAME/` (the sources of their files are in tests/data/README.md). A
name in a folder's part that looks like a test file's (`*_test`, `test_*`,
`*.py`, `*.cpp`, `*.h`, `*.cmake`), or in data/'s row like a folder's, is
one that folder holds (or the top of tests/)."""

import os
import re
import subprocess
import unittest

import harness

MAP = "README.md"
FILE_NAME = re.compile(r"(?:[\w-]+/)*(?:test_\w+|\w+_test|[\w-]+\.(?:py|cpp|h|cmake))")


def spans(text):
    return set(re.findall(r"`([^`\n]+)`", text))


def parts(readme):
    """Each folder's part of the map."""
    found = {}
    for row in readme.split("\n"):
        folder = re.match(r"\|\s*`([\w-]+)/`\s*\|", row)
        if folder:
            found[folder.group(1)] = found.get(folder.group(1), "") + row + "\n"
    for heading, body in re.findall(r"^## (.*)\n((?:(?!## ).*\n?)*)", readme, re.M):
        for folder in re.findall(r"`([\w-]+)/`", heading):
            found[folder] = found.get(folder, "") + body
    return found


def named(name, names):
    return name in names or os.path.splitext(name)[0] in names


def faults(readme, files):
    """What the map says wrongly of the files (paths under tests/)."""
    found = parts(readme)
    everything = spans(readme)
    said = []
    folders = {}
    for path in files:
        if path == MAP:
            continue
        folder, _, name = path.partition("/") if "/" in path else ("", "", path)
        if folder == "data":
            entry = name.split("/")[0] + ("/" if "/" in name else "")
            if entry != MAP and entry not in spans(found.get("data", "")):
                said.append("tests/data/%s is not named in data/'s row of tests/%s" % (entry, MAP))
            folders.setdefault("data", set()).add(entry)
            continue
        folders.setdefault(folder, set()).add(name)
        if folder and folder not in found:
            said.append("tests/%s/ has no row in tests/%s's table By folder" % (folder, MAP))
        elif not named(name, spans(found[folder]) if folder else everything):
            said.append("tests/%s is not named in %s of tests/%s"
                        % (path, "%s/'s part" % folder if folder else "any part", MAP))
    for folder, text in sorted(found.items()):
        held = folders.get(folder, set()) | folders.get("", set())
        stems = held | {os.path.splitext(n)[0] for n in held}
        for name in sorted(spans(text) - {folder + "/"}):
            if folder == "data":
                if name.endswith("/") and name not in held:
                    said.append("tests/%s names %s in data/'s row, and tests/data/ has no such folder" % (MAP, name))
            elif FILE_NAME.fullmatch(name) and name not in stems:
                said.append("tests/%s names %s in %s/'s part, and tests/%s/ has no such file"
                            % (MAP, name, folder, folder))
    return sorted(set(said))


def tracked():
    listed = subprocess.run(["git", "-C", os.path.join(harness.REPO, "tests"), "ls-files"],
                            capture_output=True, text=True, check=True).stdout.split("\n")
    return [name for name in listed if name]


class TestsMap(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(harness.REPO, "tests", MAP), encoding="utf-8") as f:
            cls.readme = f.read()
        cls.files = tracked()

    def test_the_map_names_every_file_of_tests_and_none_that_is_gone(self):
        self.assertIn("e2e/test_tests_map.py", self.files)
        self.assertEqual(faults(self.readme, self.files), [])

    def test_a_file_without_its_line_and_a_line_without_its_file_are_found(self):
        gone = "wall/trim_wall_test.cpp"
        cases = [
            (["kit/new_thing_test.cpp"], [],
             ["tests/kit/new_thing_test.cpp is not named in kit/'s part of tests/README.md"]),
            (["e2e/test_new_thing.py", "support/new_world.h"], [],
             ["tests/e2e/test_new_thing.py is not named in e2e/'s part of tests/README.md",
              "tests/support/new_world.h is not named in support/'s part of tests/README.md"]),
            (["newarea/thing_test.cpp"], [], ["tests/newarea/ has no row in tests/README.md's table By folder"]),
            (["data/newset/FILE"], [], ["tests/data/newset/ is not named in data/'s row of tests/README.md"]),
            (["new_check.py"], [], ["tests/new_check.py is not named in any part of tests/README.md"]),
            ([], [gone], ["tests/README.md names trim_wall_test in wall/'s part, and tests/wall/ has no such file"]),
            ([], [f for f in self.files if f.startswith("data/ansi/")],
             ["tests/README.md names ansi/ in data/'s row, and tests/data/ has no such folder"]),
            ([], ["e2e/harness.py"],
             ["tests/README.md names harness.py in e2e/'s part, and tests/e2e/ has no such file"]),
        ]
        for added, removed, said in cases:
            with self.subTest(added=added, removed=removed[:1]):
                files = [f for f in self.files if f not in removed] + added
                self.assertEqual(faults(self.readme, files), said)


if __name__ == "__main__":
    unittest.main()
