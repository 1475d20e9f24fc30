# SPDX-License-Identifier: Apache-2.0
"""tools/node-wrapper as BBS packages on Linux start doors: in a
pseudo-terminal on standard input and output (hang-up as SIGHUP), with a
socket handle in a DOOR32.SYS, and waiting on a loopback port for the door
to connect; every drop file of the test data through it as a sysop would
try them; local drop files on a live line, a sysop at the console, where
the reasons go; and what it refuses to take from a drop file or an
argument."""

import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import unittest

import harness
import visit_support as vs

WRAPPER = os.path.join(vs.TOOLS, "node-wrapper")
MENU_END = b"Your Choice?\r\n"
STAMP = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"

# Each drop file of the test data: its kind's directory and name, the
# author of an entry its caller writes, or None where its minutes left end
# the visit at once (exit code 2).
DROP_FILES = [
    ("dropfiles/repo-cycon-1994-caps-sec255", "DOOR.SYS", "Corporal Clegg"),
    ("dropfiles/repo-demoscene-mystic-remote-lf", "DOOR.SYS", "Dexter Cellfish"),
    ("dropfiles/repo-edandd-local-trailing-comments", "DOOR.SYS", "John Stephenson"),
    ("dropfiles/repo-openolms-ra-written-sec65535", "DOOR.SYS", "Pete Rocca"),
    ("dropfiles/repo-roo-com4-no-colon", "DOOR.SYS", "Frank Boyd"),
    ("dropfiles/repo-spaceace-local-caps-mixed-eol", "DOOR.SYS", "Bean Zilla"),
    ("dropfiles/repo-esterian-nonstandard-fixture", "DOOR.SYS", None),
    ("dropfiles/repo-esterian-dorinfo-16-lines", "DORINFO1.DEF", "Hannibal Player"),
    ("dropfiles/repo-esterian-v15-dorinfo-8-lines", "DORINFO1.DEF", None),
    ("door32/telnet-socket-crlf", "DOOR32.SYS", "Alice Cooper"),
    ("door32/local-no-real-name", "DOOR32.SYS", "nuskooler"),
    ("door32/serial-handle-lf", "DOOR32.SYS", "Bob Smith"),
    ("door32/avatar-blanks-node12", "DOOR32.SYS", "carol king"),
    ("door32/bad-lines", "DOOR32.SYS", None),
    ("door32/short-6-lines", "DOOR32.SYS", None),
]


# Callers without ANSI get a form feed for a clear, as BBS terminals want it.
PLAIN_CALLERS = {"door32/serial-handle-lf"}


def door32(comm, handle, name="Alice Cooper"):
    lines = [str(comm), str(handle), "38400", "Mystic BBS", "17", name, "alice", "100", "45", "1", "2"]
    return ("\r\n".join(lines) + "\r\n").encode("cp437")


class NodeWrapper(unittest.TestCase):
    def setUp(self):
        # The sysop's door home, and a BBS that writes drop files per node.
        self.home = vs.door_node(self, caller=False)
        self.bbs = harness.NodeDir(screens=False)
        self.addCleanup(self.bbs.remove)

    def argv(self, *args):
        return [WRAPPER, "--home", self.home.path, "--door", harness.DOOR, *args]

    def node(self, n):
        return os.path.join(self.home.path, "nodes", "node%d" % n)

    def error_log(self):
        path = self.home.file("scrawl-errors.log")
        if not os.path.exists(path):
            return ""
        with open(path) as f:
            return f.read()

    def assert_node_set_up(self, n):
        node = self.node(n)
        self.assertEqual(os.readlink(os.path.join(node, "scrawl.dat")),
                         os.path.join(self.home.path, "wall", "scrawl.dat"))
        self.assertEqual(os.readlink(os.path.join(node, "scbkg.ans")), self.home.file("scbkg.ans"))
        # The home's configuration, linked, so that an edit of it reaches every node.
        self.assertEqual(os.readlink(os.path.join(node, "scrawl.cfg")), self.home.file("scrawl.cfg"))

    def test_standard_input_and_output_in_a_pseudo_terminal_and_a_hang_up_signal(self):
        self.bbs.write("DORINFO3.DEF", harness.dorinfo(bbs="NIGHT OWL", port="COM1"))
        with harness.Program(self.argv("--line", "stdio", "3", self.bbs.file("DORINFO3.DEF")),
                             self.home.path) as bbs:
            # The pseudo-terminal is the caller's line here: what the door
            # sends arrives on it, what the caller types comes from it.
            bbs.wait_until(lambda: b"Press any key..." in bbs.console_bytes, what="the title")
            bbs.type_local(" ")
            bbs.wait_until(lambda: MENU_END in bbs.console_bytes, what="the menu")
            screen = vs.BbsScreen()
            screen.feed(bytes(bbs.console_bytes))
            self.assertEqual(screen.row(1), "Welcome to the Scrawlbox, John Smith")
            self.assertNotIn(b"[Line 03]", bbs.console_bytes, "no local screen on the caller's line")
            bbs.process.send_signal(signal.SIGHUP)
            self.assertEqual(bbs.wait_exit(), 1)
            self.assertEqual(bbs.terminal_mode(), bbs.initial_mode, "the line's terminal mode is given back")
        self.assertEqual(self.home.read("nodes/node3/DORINFO1.DEF"), self.bbs.read("DORINFO3.DEF"))
        self.assert_node_set_up(3)

    def test_every_drop_file_of_the_test_data_on_a_standard_input_and_output_line(self):
        """As a sysop tries the door under a BBS that runs it on standard input
        and output: each drop file, a caller who writes an entry and quits,
        the exit code, and the one wall of all nodes afterwards."""
        written = []
        for n, (where, name, author) in enumerate(DROP_FILES, start=1):
            with self.subTest(drop_file=where):
                drop = os.path.join(self.bbs.path, "node%d" % n)
                os.mkdir(drop)
                shutil.copy(os.path.join(harness.DATA, where, name), os.path.join(drop, name))
                text = "Hello from " + os.path.basename(where)
                code = self.visit(self.argv("--line", "stdio", str(n), os.path.join(drop, name)), text,
                                  author is not None, where in PLAIN_CALLERS)
                self.assertEqual(code, 0 if author else 2)
                if author:
                    written.append(([text], author))
                with open(os.path.join(self.node(n), name), "rb") as f:
                    self.assertEqual(f.read(), self.bbs.read("node%d/%s" % (n, name)), "passed through as it is")
        wall = self.home.read("wall/scrawl.dat")
        self.assertEqual(vs.wall_faults(wall), [])
        self.assertEqual([(lines, author) for lines, author, _ in vs.entries(wall)], written)
        self.assertEqual(self.error_log(), "", "no error on the way")

    def visit(self, argv, text, stays, plain):
        """One caller on the pseudo-terminal, seen by a terminal of today:
        title, menu, an entry written, Q. Gives the exit code."""
        with harness.Program(argv, self.home.path) as bbs:
            def after(mark, data):
                return lambda: data in bbs.console_bytes[mark:]

            if not stays:
                return bbs.wait_exit()
            bbs.wait_until(after(0, b"Press any key..."), what="the title")
            bbs.type_local(" ")
            bbs.wait_until(after(0, MENU_END), what="the menu")
            shown = vs.BbsScreen() if plain else harness.Screen(cp437=True)
            shown.feed(bytes(bbs.console_bytes))
            self.assertTrue(shown.row(1).startswith("Welcome to the Scrawlbox, "), shown.text())
            mark = len(bbs.console_bytes)
            vs.write_entry(bbs.type_local, lambda shown: bbs.wait_until(after(mark, shown.encode()), what=repr(shown)),
                           text, menu=MENU_END.decode())
            bbs.type_local("q")
            code = bbs.wait_exit()
            shown = vs.BbsScreen() if plain else harness.Screen(cp437=True)
            shown.feed(bytes(bbs.console_bytes))
            self.assertEqual(shown.row(1), "Thanks for checking out the Scrawlbox!", shown.text())
            self.assertNotIn(b"scrawl-node", bbs.console_bytes)
            self.assertNotIn(b"Runtime error", bbs.console_bytes)
            return code

    def test_a_local_drop_file_on_a_named_line_is_a_caller_unless_the_sysop_is_at_the_console(self):
        shutil.copy(os.path.join(harness.DATA, "dropfiles", "repo-cycon-1994-caps-sec255", "DOOR.SYS"),
                    self.bbs.file("DOOR.SYS"))
        # Named line: the caller on the pseudo-terminal gets the door.
        with harness.Program(self.argv("--line", "stdio", "5", self.bbs.file("DOOR.SYS")), self.home.path) as bbs:
            bbs.wait_until(lambda: b"Press any key..." in bbs.console_bytes, what="the title")
            self.assertNotIn(b"[Line 05]", bbs.console_bytes, "the caller's screen, not the sysop's")
            bbs.type_local(" ")
            bbs.wait_until(lambda: MENU_END in bbs.console_bytes, what="the menu")
            bbs.type_local("q")
            self.assertEqual(bbs.wait_exit(), 0)
        # --local: the terminal is the sysop's console, with the status line.
        with harness.Program(self.argv("--line", "stdio", "--local", "5", self.bbs.file("DOOR.SYS")),
                             self.home.path) as sysop:
            sysop.wait_console("Press any key...")
            sysop.wait_console("[Line 05]")
            self.assertIn(" Corporal Clegg of Media, Pa", sysop.console.row(24))
            sysop.type_local(" ")
            sysop.wait_console("Your Choice?")
            sysop.type_local("q")
            self.assertEqual(sysop.wait_exit(), 0)
            self.assertEqual(sysop.terminal_mode(), sysop.initial_mode)

    def test_on_a_standard_input_and_output_line_the_reasons_go_to_the_error_log(self):
        # The wrapper's own reason.
        with harness.Program(self.argv("--line", "stdio", "7", self.bbs.file("DOOR.SYS")), self.home.path) as bbs:
            self.assertEqual(bbs.wait_exit(), 4)
            self.assertNotIn(b"scrawl-node", bbs.console_bytes)
        self.assertRegex(self.error_log(), "^%s node 07 scrawl-node: no drop file: %s\n$"
                         % (STAMP, re.escape(self.bbs.file("DOOR.SYS"))))
        # The door's: a node configuration cut short is a read error.
        self.bbs.write("DORINFO1.DEF", harness.dorinfo())
        os.makedirs(self.node(7))
        with open(os.path.join(self.node(7), "scrawl.cfg"), "wb") as f:
            f.write(bytes(10))
        with harness.Program(self.argv("--line", "stdio", "7", self.bbs.file("DORINFO1.DEF")), self.home.path) as bbs:
            self.assertEqual(bbs.wait_exit(), 100)
            self.assertNotIn(b"Runtime error", bbs.console_bytes)
        lines = self.error_log().splitlines()
        self.assertEqual(len(lines), 3, lines)
        self.assertRegex(lines[1], "^%s node 07 scrawl-node: %s/scrawl.cfg differs from " % (STAMP, self.node(7)))
        self.assertRegex(lines[2], "^%s node 07 scrawldoor: Runtime error 100: disk read error: scrawl.cfg$" % STAMP)
        # No line named: standard error, as before, and the log keeps it too.
        result = subprocess.run(self.argv("7", self.bbs.file("nothing.sys")), stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=10)
        self.assertEqual(result.returncode, 4)
        self.assertIn(b"scrawl-node: no drop file: ", result.stderr)
        lines = self.error_log().splitlines()
        self.assertEqual(len(lines), 4, lines)
        self.assertRegex(lines[3], "^%s node 07 scrawl-node: no drop file: " % STAMP)

    def test_without_a_line_named_the_reasons_reach_standard_error_and_the_error_log(self):
        # A BBS that runs doors on standard input and output but writes a
        # DOOR32.SYS with no handle (-1): the door ends at once.
        self.bbs.write("door32.sys", door32(2, -1))
        result = subprocess.run(self.argv("2", self.bbs.file("door32.sys")), stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=10)
        self.assertEqual(result.returncode, 1)
        reason = "COM1 (FOSSIL_COM1 unset, so the drop file's fd:-1,telnet): fd: needs a descriptor number; " \
                 "the caller cannot be reached"
        self.assertIn(reason, result.stderr.decode())
        self.assertRegex(self.error_log(), "^%s node 02 scrawldoor: %s\n$" % (STAMP, re.escape(reason)))
        # A line the wrapper refuses: in both places as well, with why.
        result = subprocess.run(self.argv("--line", "unix:/run/wwiv/node 2.sock", "2", self.bbs.file("door32.sys")),
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        self.assertEqual(result.returncode, 64)
        refused = "not a line the door knows: unix:/run/wwiv/node 2.sock (a unix: path takes letters, digits " \
                  "and _ . / - only)"
        self.assertIn("scrawl-node: " + refused, result.stderr.decode())
        self.assertEqual(self.error_log().splitlines()[-1][len("2027-01-01 21:07:33 "):],
                         "node 02 scrawl-node: " + refused)

    def test_a_socket_handle_from_door32_sys(self):
        ours, theirs = socket.socketpair()
        self.bbs.write("door32.sys", door32(2, theirs.fileno()))
        with vs.CallerDoor(self.home, argv=self.argv("2", self.bbs.file("door32.sys")), sockets=(ours, theirs),
                           line_variable=False) as door:
            door.expect(b"\xff\xfb\x01")  # the telnet offer: the line is a telnet line
            door.expect("Press any key...")
            door.type_caller(" \r\0")
            door.expect("Welcome to the Scrawlbox, ")
            door.expect("Alice Cooper")
            door.expect(MENU_END)
            door.wait_console("Alice Cooper of Unknown")
            door.wait_console("[Line 02]")
            door.type_caller("q")
            door.expect("Now returning to Test BBS\r\n")  # the home's: line 4 names the software
            self.assertEqual(door.wait_exit(), 0)
        self.assertEqual(self.home.read("nodes/node2/DOOR32.SYS"), self.bbs.read("door32.sys"))
        self.assert_node_set_up(2)

    def test_a_door_that_connects_to_the_bbs_on_a_loopback_port(self):
        shutil.copy(os.path.join(harness.DATA, "dropfiles", "repo-demoscene-mystic-remote-lf", "DOOR.SYS"),
                    self.bbs.file("DOOR.SYS"))
        with socket.socket() as server:
            server.bind(("127.0.0.1", 0))
            server.listen(1)
            server.settimeout(10)
            port = server.getsockname()[1]
            with vs.VisitProgram(self.argv("--line", "tcp:127.0.0.1:%d" % port, "4", self.bbs.file("DOOR.SYS")),
                                 self.home.path) as door:
                connection, _ = server.accept()
                door.attach(connection)
                door.expect("Press any key...")
                door.type_caller(" ")
                door.expect("Welcome to the Scrawlbox, ")
                door.expect("Dexter Cellfish")
                door.expect(MENU_END)
                door.type_caller("q")
                door.expect("Now returning to Test BBS\r\n")
                self.assertEqual(door.wait_exit(), 0)
        self.assertTrue(os.path.exists(os.path.join(self.node(4), "DOOR.SYS")))
        self.assertFalse(os.path.exists(os.path.join(self.node(4), "DORINFO1.DEF")))

    def test_nothing_from_a_drop_file_or_an_argument_becomes_a_command_or_a_path(self):
        hostile = "$(touch made-by-name) `touch made-by-quotes`;touch made-by-semicolon\rCOM0"
        self.bbs.write("DOOR32.SYS", ("\r\n".join(["0", "0", "38400", "BBS", "1", hostile, "x", "10", "30", "1", "1"])
                                      + "\r\n").encode("cp437"))
        with harness.Program(self.argv("1", self.bbs.file("DOOR32.SYS")), self.home.path) as door:
            door.wait_console("Press any key...")
            door.type_local("x")
            door.wait_console("Your Choice?")
            self.assertIn("Welcome to the Scrawlbox, $(touch Made-By-Name) `touch", door.console.text())
            door.type_local("q")
            self.assertEqual(door.wait_exit(), 0)

        refused = [
            (["../../tmp", self.bbs.file("DOOR32.SYS")], 64),
            (["1;touch made-by-node", self.bbs.file("DOOR32.SYS")], 64),
            (["--line", "stdio;touch made-by-line", "1", self.bbs.file("DOOR32.SYS")], 64),
            (["1", self.bbs.file("no-such-door.sys")], 4),
            (["1", self.home.file("scrawl.cfg")], 64),
            (["--bogus", "1", self.bbs.file("DOOR32.SYS")], 64),
        ]
        os.mkdir(self.bbs.file("bad-handle"))
        self.bbs.write("bad-handle/DOOR32.SYS", b"2\r\n3;touch made-by-handle\r\n")
        refused.append((["--utf8", "1", self.bbs.file("bad-handle/DOOR32.SYS")], 64))
        for args, code in refused:
            with self.subTest(args=args):
                result = subprocess.run(self.argv(*args), cwd=self.home.path, stdin=subprocess.DEVNULL,
                                        capture_output=True, timeout=10)
                self.assertEqual(result.returncode, code)
                self.assertIn(b"scrawl-node: ", result.stderr)
        for where in (self.home.path, self.bbs.path, self.node(1), tempfile.gettempdir(), os.getcwd()):
            self.assertEqual([n for n in os.listdir(where) if n.startswith("made-by")], [], where)
        self.assertFalse(os.path.exists(os.path.join(self.home.path, "tmp")))


if __name__ == "__main__":
    unittest.main()
