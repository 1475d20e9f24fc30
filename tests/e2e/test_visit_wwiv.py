# SPDX-License-Identifier: Apache-2.0
"""WWIV's exec modes, the door's side of each: the commands of
docs/bbs-packages.md's WWIV table, run as written (WWIV's codes filled in),
each with a caller on the line that mode gives the door: the
pseudo-terminal on standard input and output (STDIO), an inherited socket
(DOOR32 (Socket), the default), and a door connecting to WWIV listening on
a port (Listen Socket Port) or a Unix socket (Listen UNIX Socket), as the
chain editor names them. In the socket modes standard input is /dev/null,
as the recipe runs wwivd."""

import os
import re
import shlex
import shutil
import socket
import tempfile
import unittest

import harness
import visit_support as vs

WRAPPER = os.path.join(vs.TOOLS, "node-wrapper")
GUIDE = os.path.join(harness.REPO, "docs", "bbs-packages.md")
MENU_END = b"Your Choice?\r\n"


MODES = ("STDIO", "DOOR32 (Socket)", "Listen Socket Port", "Listen UNIX Socket")


def wwiv_commands():
    """The guide's WWIV table: exec mode, in the chain editor's words -> command."""
    labels = "|".join(re.escape(mode) for mode in MODES)
    with open(GUIDE) as f:
        rows = re.findall(r"^\| (%s)[ |][^|]*\| `([^`]+)` \|$" % labels, f.read(), re.M)
    return dict(rows)


class StdioCaller(harness.Program):
    """STDIO: the pseudo-terminal is the caller's line."""
    mark = 0

    def expect(self, text):
        data = text.encode("cp437")
        self.wait_until(lambda: data in self.console_bytes[self.mark:], what="the caller to get %r" % data)
        self.mark = self.console_bytes.index(data, self.mark) + len(data)

    def type_caller(self, data):
        self.type_local(data)


class WwivExecModes(unittest.TestCase):
    def setUp(self):
        self.home = vs.door_node(self, caller=False)
        self.bbs = harness.NodeDir(screens=False)
        self.addCleanup(self.bbs.remove)
        shutil.copy(os.path.join(harness.DATA, "dropfiles", "repo-demoscene-mystic-remote-lf", "DOOR.SYS"),
                    self.bbs.file("DOOR.SYS"))

    def argv(self, command, node, codes):
        words = shlex.split(command)
        self.assertEqual(words[0], "scrawl-node")
        codes = dict(codes, **{"%N": str(node), "%R": self.bbs.file("DOOR.SYS")})
        filled = []
        for word in words[1:]:
            word = word.replace("/srv/bbs/scrawl", self.home.path)
            for code, value in codes.items():
                word = word.replace(code, value)
            filled.append(word)
        return [WRAPPER, "--door", harness.DOOR] + filled

    def stdio(self, command, node):
        return StdioCaller(self.argv(command, node, {}), self.home.path)

    def socket_handle(self, command, node):
        ours, theirs = socket.socketpair()
        try:
            door = vs.VisitProgram(self.argv(command, node, {"%H": str(theirs.fileno())}), self.home.path,
                                   console=False, extra_fds=[theirs.fileno()])
        finally:
            theirs.close()
        door.attach(ours)
        return door

    def listener(self, command, node, server, code):
        server.listen(1)
        server.settimeout(10)
        with server:
            door = vs.VisitProgram(self.argv(command, node, {"%Z": code}), self.home.path, console=False)
            door.attach(server.accept()[0])
        return door

    def tcp_listener(self, command, node):
        server = socket.socket()
        server.bind(("127.0.0.1", 0))
        return self.listener(command, node, server, str(server.getsockname()[1]))

    def unix_listener(self, command, node):
        where = tempfile.mkdtemp(prefix="scrawl-wwiv-")
        self.addCleanup(shutil.rmtree, where, True)
        path = os.path.join(where, "node%d.sock" % node)
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(path)
        return self.listener(command, node, server, path)

    def test_a_visit_in_each_exec_mode_with_the_guides_command(self):
        commands = wwiv_commands()
        modes = list(zip(MODES, (self.stdio, self.socket_handle, self.tcp_listener, self.unix_listener)))
        self.assertEqual(sorted(commands), sorted(mode for mode, _ in modes))
        for node, (mode, start) in enumerate(modes, start=1):
            with self.subTest(mode):
                with start(commands[mode], node) as door:
                    door.expect("Press any key...")
                    door.type_caller(" ")
                    door.expect("Welcome to the Scrawlbox, ")
                    door.expect("Dexter Cellfish")
                    door.expect(MENU_END.decode())
                    door.type_caller("q")
                    door.expect("Now returning to Test BBS\r\n")  # the home's name: DOOR.SYS has none
                    self.assertEqual(door.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
