"""tools/node-wrapper as BBS packages on Linux start doors: in a
pseudo-terminal on standard input and output (hang-up as SIGHUP), with a
socket handle in a DOOR32.SYS, and waiting on a loopback port for the door
to connect; and what it refuses to take from a drop file or an argument."""

import os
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

    def assert_node_set_up(self, n):
        node = self.node(n)
        self.assertEqual(os.readlink(os.path.join(node, "scrawl.dat")),
                         os.path.join(self.home.path, "wall", "scrawl.dat"))
        self.assertEqual(os.readlink(os.path.join(node, "scbkg.ans")), self.home.file("scbkg.ans"))
        self.assertFalse(os.path.islink(os.path.join(node, "scrawl.cfg")))
        with open(os.path.join(node, "scrawl.cfg"), "rb") as f:
            self.assertEqual(f.read(), self.home.read("scrawl.cfg"))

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
            self.assertNotIn(b"[Line 01]", bbs.console_bytes, "no local screen on the caller's line")
            bbs.process.send_signal(signal.SIGHUP)
            self.assertEqual(bbs.wait_exit(), 1)
            self.assertEqual(bbs.terminal_mode(), bbs.initial_mode, "the line's terminal mode is given back")
        self.assertEqual(self.home.read("nodes/node3/DORINFO1.DEF"), self.bbs.read("DORINFO3.DEF"))
        self.assert_node_set_up(3)

    def test_a_socket_handle_from_door32_sys(self):
        ours, theirs = socket.socketpair()
        lines = ["2", str(theirs.fileno()), "38400", "Night Owl BBS", "17", "Alice Cooper", "alice", "100", "45",
                 "1", "2"]
        self.bbs.write("door32.sys", ("\r\n".join(lines) + "\r\n").encode())
        with vs.CallerDoor(self.home, argv=self.argv("2", self.bbs.file("door32.sys")), sockets=(ours, theirs),
                           line_variable=False) as door:
            door.expect(b"\xff\xfb\x01")  # the telnet offer: the line is a telnet line
            door.expect("Press any key...")
            door.type_caller(" \r\0")
            door.expect("Welcome to the Scrawlbox, ")
            door.expect("Alice Cooper")
            door.expect(MENU_END)
            door.wait_console("Alice Cooper of Unknown")
            door.type_caller("q")
            door.expect("Now returning to NIGHT OWL BBS\r\n")
            self.assertEqual(door.wait_exit(), 0)
        self.assertEqual(self.home.read("nodes/node2/DORINFO1.DEF").split(b"\r\n"),
                         [b"Night Owl BBS", b"Sysop", b"", b"COM1", b"38400 BAUD,N,8,1", b"0", b"Alice", b"Cooper",
                          b"Unknown", b"1", b"100", b"45", b""])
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
                door.expect("Now returning to BBS\r\n")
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
        dorinfo = self.home.read("nodes/node1/DORINFO1.DEF")
        self.assertEqual(dorinfo.count(b"\r"), 12, "the name stays on its two lines")
        self.assertIn(b"\r\nCOM0\r\n", dorinfo)

        refused = [
            (["../../tmp", self.bbs.file("DOOR32.SYS")], 64),
            (["1;touch made-by-node", self.bbs.file("DOOR32.SYS")], 64),
            (["--line", "stdio;touch made-by-line", "1", self.bbs.file("DOOR32.SYS")], 64),
            (["1", self.bbs.file("no-such-door.sys")], 4),
            (["1", self.home.file("scrawl.cfg")], 64),
        ]
        os.mkdir(self.bbs.file("bad-handle"))
        self.bbs.write("bad-handle/DOOR32.SYS", b"2\r\n3;touch made-by-handle\r\n")
        refused.append((["1", self.bbs.file("bad-handle/DOOR32.SYS")], 64))
        for args, code in refused:
            with self.subTest(args=args):
                result = subprocess.run(self.argv(*args), cwd=self.home.path, stdin=subprocess.DEVNULL,
                                        capture_output=True, timeout=10)
                self.assertEqual(result.returncode, code)
                self.assertIn(b"node-wrapper: ", result.stderr)
        for where in (self.home.path, self.bbs.path, self.node(1), tempfile.gettempdir(), os.getcwd()):
            self.assertEqual([n for n in os.listdir(where) if n.startswith("made-by")], [], where)
        self.assertFalse(os.path.exists(os.path.join(self.home.path, "tmp")))


if __name__ == "__main__":
    unittest.main()
