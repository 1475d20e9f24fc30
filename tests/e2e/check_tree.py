# SPDX-License-Identifier: Apache-2.0
"""A scratch tree of files for one of the layout checks of tests/, and that
check run on it, for the tests that plant faults in such trees."""

import os
import shutil
import subprocess
import sys
import tempfile


def check_tree(test, check, files, prefix="scrawl-tree-"):
    """Writes `files` (name: text) into a new directory that `test` removes
    at its end, runs the script `check` on it and gives its exit code and
    standard output."""
    top = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, top, True)
    for name, text in files.items():
        path = os.path.join(top, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    done = subprocess.run([sys.executable, check, top], capture_output=True, text=True, timeout=30)
    return done.returncode, done.stdout
