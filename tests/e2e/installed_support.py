# SPDX-License-Identifier: Apache-2.0
"""What the tests of the installed programs share: where the prefix puts
things, a door home filled as the guide says, a visit through scrawl-node,
and a user who owns none of the test's files."""

import os
import shutil
import socket
import subprocess
import tempfile

import harness
import visit_support as vs

PREFIX = os.environ.get("SCRAWL_INSTALLED", "")
BIN = os.path.join(PREFIX, "bin")
SAMPLES = os.path.join(PREFIX, "share", "scrawlbox")
SAMPLE_FILES = ["scrawl.cfg", "scrawl.ans", "scrawl.asc", "scbkg.ans", "scbkg.asc"]
STAMP = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"
NOBODY = 65534


def program(name):
    return os.path.join(BIN, name)


def door_home(test):
    """A door home as the guide sets one up: the installed samples copied."""
    home = harness.NodeDir(screens=False)
    test.addCleanup(home.remove)
    for name in SAMPLE_FILES:
        shutil.copy(os.path.join(SAMPLES, name), home.path)
    return home


def wrapper_visit(home, node, dropfile, *options, env=None, line_options=""):
    """The door started by the installed scrawl-node for a caller on a
    socket pair, as a BBS starts it: `--line fd:N` (and `line_options`),
    then `options`."""
    ours, theirs = socket.socketpair()
    line = "fd:%d%s" % (theirs.fileno(), line_options)
    argv = [program("scrawl-node"), "--home", home.path, "--line", line] + list(options)
    argv += [str(node), dropfile]
    full_env = {"SCRAWL_DOOR": ""}  # a door named by the environment would not be the one beside it
    full_env.update(env or {})
    return vs.CallerDoor(home, argv=argv, sockets=(ours, theirs), line_variable=False, env=full_env)


def scratch(test, mode=0o755):
    """A directory removed after the test, that other users may enter."""
    path = tempfile.mkdtemp(prefix="scrawl-sysop-")
    test.addCleanup(shutil.rmtree, path, True)
    os.chmod(path, mode)
    return path


def reachable_prefix():
    """The installed tree as another user reaches it: the prefix, or a copy
    of it where a directory above it is closed to them."""
    return vs.reachable_copy(PREFIX)


def as_other_user(argv):
    """The command as a user who owns none of the test's files (root may
    write anywhere, so a directory is unwritable only to someone else); an
    installed program from a tree that user can reach."""
    if os.geteuid() == 0:
        if os.path.dirname(os.path.abspath(argv[0])) == os.path.abspath(BIN):
            argv = [os.path.join(reachable_prefix(), "bin", os.path.basename(argv[0]))] + list(argv[1:])
        return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + argv
    return argv


def other_user_name():
    if os.geteuid() == 0:
        return "nobody"
    return subprocess.run(["id", "-un"], capture_output=True, text=True).stdout.strip()


def give_to_other_user(path):
    if os.geteuid() == 0:
        os.chown(path, NOBODY, NOBODY)


def run(argv, **kwargs):
    return subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=20, **kwargs)
