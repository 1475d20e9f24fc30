# SPDX-License-Identifier: Apache-2.0
"""Visits over telnet through tools/telnet-node, as a sysop tries the door:
the real telnet client in a terminal (tmux), several callers at once on
nodes that share one wall, and a call watched with the command telnet-node
prints for it."""

import os
import select
import shlex
import socket
import subprocess
import tempfile
import time
import unittest

import harness
import visit_support as vs
from test_door_line import strip_telnet

class TelnetNode(unittest.TestCase):
    def start_node(self, *options):
        self.home = tempfile.mkdtemp(prefix="scrawl-telnet-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", self.home]))
        port, self.node = vs.start_telnet_node(self, self.home, *options, stderr=subprocess.PIPE)
        return port

    def log(self):
        with open(os.path.join(self.home, "telnet-node.log")) as f:
            return f.read()

    def wall(self):
        with open(os.path.join(self.home, "wall", "scrawl.dat"), "rb") as f:
            return f.read()

    def test_a_visit_with_the_telnet_client_in_a_terminal(self):
        port = self.start_node("--utf8", "--caller", "Terry Telnet")
        pane = vs.Tmux("telnet 127.0.0.1 %d; echo telnet-exit $?" % port)
        self.addCleanup(pane.close)

        pane.wait("Press any key...")
        self.assertIn("Welcome to the wall, Terry Telnet!", pane.text())
        self.assertIn("\u2588" * 5, pane.text(), "code page 437 arrives as UTF-8")
        pane.type("x")
        pane.wait("Welcome to the Scrawlbox, Terry Telnet")
        pane.wait("Your Choice?")
        self.assertEqual(pane.rows()[0].rstrip(), "Welcome to the Scrawlbox, Terry Telnet",
                         "the menu on a cleared screen, from the top")

        pane.type("a")
        pane.wait("Writing on the Wall")
        # The first line's prompt comes a moment after the heading.
        vs.wait_for(lambda: pane.rows()[5].startswith("-> "), "the first line's prompt on row 6\n" + pane.text())
        self.assertTrue(pane.rows()[0].startswith("Writing on the Wall    \u2502"), pane.rows()[0])
        pane.type("Hello over telnet")
        pane.keys("Enter")
        pane.wait("-> Hello over telnet")
        pane.keys("Enter")
        pane.wait("Do you want to keep this entry? (Y/N)")
        self.assertEqual(pane.rows()[13].rstrip(), "    Do you want to keep this entry? (Y/N)")
        pane.type("y")
        pane.wait("Would you like to remain anonymous? (Y/N)")
        pane.type("n")
        pane.wait("Your Choice?")

        pane.type("r")
        pane.wait("[A/s/?]")
        pane.type("a")
        pane.wait("<Q> to quit:")
        rows = pane.rows()
        self.assertTrue(rows[0].startswith("Entry #1"), pane.text())
        self.assertTrue(rows[3].startswith("Hello over telnet"))
        self.assertEqual(rows[5][2], "\u2588")
        self.assertTrue(rows[5][53:].startswith("-- Terry Telnet"), rows[5])
        pane.keys("Enter")
        pane.wait("That's it!  Press any key:")
        pane.type(" ")
        pane.wait("Your Choice?")
        pane.type("q")
        pane.wait("telnet-exit")
        # With the scrollback: the dead pane's notice may push the top row up.
        text = pane.run("capture-pane", "-p", "-S", "-5", "-t", "visit")
        self.assertIn("Thanks for checking out the Scrawlbox!", text)
        self.assertIn("Now returning to Demo BBS", text, "the name in the sample's scrawl.cfg")
        self.assertIn("Connection closed by foreign host.", text)

        entries = vs.entries(self.wall())
        self.assertEqual([(lines, author) for lines, author, _ in entries], [(["Hello over telnet"], "Terry Telnet")])
        self.assertRegex(entries[0][2], vs.DATE)
        vs.wait_for(lambda: "node 1: exit 0" in self.log(), "the call in the log")

    def test_each_call_says_how_to_watch_it_and_that_shows_the_call(self):
        port = self.start_node("--caller", "Wanda Watched")
        caller = TelnetCaller(port)
        self.addCleanup(caller.close)
        caller.expect("Press any key...")
        said = b""
        end = time.monotonic() + 10
        while b" calls; " not in said and time.monotonic() < end:
            if select.select([self.node.stderr], [], [], 0.1)[0]:
                said += os.read(self.node.stderr.fileno(), 4096)
        line = [text for text in said.decode().split("\n") if " calls; " in text][0]
        self.assertRegex(line, r"^scrawl-telnet: node 1: 127\.0\.0\.1 calls; watch it with: \S+scrawl-monitor --home ")
        command = shlex.split(line.split("watch it with: ", 1)[1])
        self.assertEqual(command[0], os.path.join(harness.BUILD, "scrawl-monitor"))
        pane = vs.Tmux(" ".join(shlex.quote(word) for word in command))
        self.addCleanup(pane.close)
        pane.wait("Press any key...")
        pane.wait("Wanda Watched of 127.0.0.1")
        caller.send(" ")
        pane.wait("Your Choice?")

    def test_one_node_is_one_node_in_the_listeners_line_and_to_the_caller_it_turns_away(self):
        port = self.start_node("--nodes", "1")
        self.assertEqual(self.node.stderr.readline().decode().split(" on 127.0.0.1")[0], "scrawl-telnet: 1 node")
        first = TelnetCaller(port)
        self.addCleanup(first.close)
        first.expect("Press any key...")
        second = TelnetCaller(port)
        self.addCleanup(second.close)
        second.expect("The node is busy; call again later.\r\n")

    def test_callers_on_two_nodes_share_the_wall_and_a_third_finds_them_busy(self):
        port = self.start_node("--nodes", "2")
        first, second = TelnetCaller(port), TelnetCaller(port)
        self.addCleanup(first.close)
        self.addCleanup(second.close)
        first.expect("Press any key...")
        second.expect("Press any key...")
        third = TelnetCaller(port)
        self.addCleanup(third.close)
        third.expect("All 2 nodes are busy; call again later.\r\n")
        third.expect_end()

        first.send(" ")
        first.expect("Your Choice?\r\n")
        vs.write_entry(first.send, first.expect, "Written on one node", menu="Your Choice?\r\n")

        second.send(" ")
        second.expect("Your Choice?\r\n")
        second.send("r")
        second.expect("[A/s/?]\r\n")
        second.send("a")
        second.expect("Written on one node")
        second.expect("-- ")
        second.expect("Telnet Caller")
        second.expect("<Q> to quit:")
        for caller in (second, first):
            caller.send("q" if caller is first else "qq")
            caller.expect("Thanks for checking out the Scrawlbox!")
            caller.expect_end()

        for n in (1, 2):
            node = os.path.join(self.home, "nodes", "node%d" % n)
            with open(os.path.join(node, "DORINFO1.DEF"), "rb") as f:
                lines = f.read().split(b"\r\n")
            self.assertEqual((lines[3], lines[6], lines[7], lines[8]), (b"COM1", b"Telnet", b"Caller", b"127.0.0.1"))
            self.assertEqual(os.readlink(os.path.join(node, "scrawl.cfg")), os.path.join(self.home, "scrawl.cfg"))
            self.assertEqual(os.readlink(os.path.join(node, "scrawl.dat")),
                             os.path.join(self.home, "wall", "scrawl.dat"))
        self.assertEqual([e[0] for e in vs.entries(self.wall())], [["Written on one node"]])

        # A node is free again once its door has ended; a caller who hangs
        # up ends it with 1.
        vs.wait_for(lambda: self.log().count(": exit 0") == 2, "both calls in the log")
        fourth = TelnetCaller(port)
        self.addCleanup(fourth.close)
        fourth.expect("Press any key...")
        fourth.close()
        vs.wait_for(lambda: "exit 1" in self.log(), "the hang-up in the log")
        log = self.log()
        self.assertIn("all nodes busy", log)
        self.assertEqual(log.count("node 1: 127.0.0.1 calls"), 2)
        self.assertIn("node 1: exit 1", log)


class TelnetCaller:
    """A caller's telnet connection, its negotiation taken out of what it shows."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.sock.setblocking(False)
        self.received = b""
        self.mark = 0
        self.ended = False

    def pump(self, timeout=0.05):
        import select
        if self.ended or not select.select([self.sock], [], [], timeout)[0]:
            return
        try:
            data = self.sock.recv(65536)
        except ConnectionResetError:
            data = b""
        if not data:
            self.ended = True
        self.received += data

    def shown(self):
        return strip_telnet(self.received)

    def expect(self, text, timeout=10):
        data = text.encode("cp437")
        end = time.monotonic() + timeout
        while data not in self.shown()[self.mark:]:
            if time.monotonic() > end or self.ended:
                raise AssertionError("caller did not receive %r; got %r" % (text, self.shown()[-500:]))
            self.pump()
        self.mark = self.shown().index(data, self.mark) + len(data)

    def expect_end(self, timeout=10):
        end = time.monotonic() + timeout
        while not self.ended:
            if time.monotonic() > end:
                raise AssertionError("the line stayed open")
            self.pump()

    def send(self, keys):
        # A telnet client sends Enter as CR NUL.
        self.sock.sendall(keys.replace("\r", "\r\0").encode("cp437"))

    def close(self):
        self.sock.close()


if __name__ == "__main__":
    unittest.main()
