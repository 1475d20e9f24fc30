# SPDX-License-Identifier: Apache-2.0
"""scrawl-monitor and the door's console socket, the way a sysop uses them:
the door runs through tools/node-wrapper on the BBS's pseudo-terminal
(--line stdio), and the sysop watches from a terminal of their own (tmux),
with the status pages and Snoop, detaching and coming back; a monitor that
stops reading, a socket left by a killed door, who may connect, and the
socket's removal on every way out."""

import os
import resource
import shlex
import signal
import socket
import stat
import subprocess
import sys
import time
import unittest

import harness
import visit_support as vs

WRAPPER = os.path.join(vs.TOOLS, "node-wrapper")
MONITOR = os.path.join(harness.BUILD, "scrawl-monitor")
MENU = b"Your Choice?\r\n"
NOBODY = 65534
# Full entries, more of them than a monitor's socket holds unread.
ENTRIES = 150


class StdioDoor(harness.Program):
    """The door through the wrapper with its line on standard input and
    output: the pseudo-terminal is the caller's, as a BBS runs it."""

    def __init__(self, home, node, dropfile, env=None):
        super().__init__([WRAPPER, "--home", home, "--door", harness.DOOR, "--line", "stdio", str(node), dropfile],
                         home, env=env)
        self.caller_view = vs.BbsScreen()
        self.seen = 0

    def pump(self, timeout=0.05):
        super().pump(timeout)
        self.caller_view.feed(bytes(self.console_bytes[self.seen:]))
        self.seen = len(self.console_bytes)

    def expect(self, data, timeout=10):
        data = data.encode("cp437") if isinstance(data, str) else data
        self.wait_until(lambda: data in self.console_bytes[self.mark:], timeout, "the caller to get %r" % data)
        self.mark = self.console_bytes.index(data, self.mark) + len(data)

    mark = 0

    def type_caller(self, data):
        self.type_local(data)


def as_user(uid, gid):
    def become():
        os.setgroups([])
        os.setgid(gid)
        os.setuid(uid)
    return become


class MonitorTest(unittest.TestCase):
    def setUp(self):
        self.home = vs.door_node(self, caller=False)
        os.chmod(self.home.path, 0o755)  # other users may look in, as a BBS's home allows
        os.makedirs(self.home.file("wall"))
        self.home.write("wall/scrawl.dat", b"".join(
            vs.record(["Entry number %d" % n] + [("line %d of entry %d " % (k, n)) * 5 for k in range(2, 11)],
                      "MARY JONES", "1/%d/24" % (n % 28 + 1))
            for n in range(1, ENTRIES + 1)))
        self.bbs = harness.NodeDir(screens=False)
        self.addCleanup(self.bbs.remove)

    def door(self, node, caller=("JOHN", "SMITH"), env=None):
        drop = self.bbs.file("DORINFO%d.DEF" % node)
        with open(drop, "wb") as f:
            f.write(harness.dorinfo(bbs="NIGHT OWL", caller=caller))
        door = StdioDoor(self.home.path, node, drop, env=env)
        self.addCleanup(door.close)
        door.expect("Press any key...")
        vs.wait_for(lambda: os.path.exists(self.socket(node)), "the console socket")
        return door

    def socket(self, node):
        return os.path.join(self.home.path, "nodes", "node%d" % node, "console.sock")

    def monitor(self, *args):
        pane = vs.Tmux(" ".join(shlex.quote(a) for a in [MONITOR, "--home", self.home.path, *args]))
        self.addCleanup(pane.close)
        return pane

    def run_monitor(self, *args, user=None):
        # Another user runs it from where they may reach it (not so in a
        # checkout under a private directory).
        program = MONITOR if user is None else vs.reachable_copy(MONITOR)
        return subprocess.run([program, "--home", self.home.path, *args], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=20, preexec_fn=user, text=True)

    def pane_row(self, pane, n):
        return pane.rows()[n - 1].rstrip()

    def test_a_whole_visit_watched_paged_snooped_detached_and_watched_again(self):
        door = self.door(3)
        pane = self.monitor("3")
        pane.wait("Press any key...")
        pane.wait("John Smith of Springfield at 38400 Bps")
        self.assertIn("\u2588" * 5, pane.text(), "the title's block letters, as UTF-8")
        status = pane.run("capture-pane", "-e", "-p", "-t", "visit").split("\n")[23]
        self.assertIn("\x1b[30m\x1b[47m", status, "the status line in black on grey")
        # Line 25 shows the monitor's keys for a while after attaching.
        vs.wait_for(lambda: self.pane_row(pane, 25).startswith(" Security: 100"), "the status line's bottom line")

        door.type_caller(" ")
        door.expect(MENU)
        pane.wait("Your Choice?")
        self.assertEqual(self.pane_row(pane, 1), "Welcome to the Scrawlbox, John Smith")

        # The sysop's keys act in the door; the caller gets nothing of them.
        sent = len(door.console_bytes)
        pane.keys("F2")
        pane.wait("BBS Name:   Night Owl")
        self.assertEqual(self.pane_row(pane, 25), " Sysop Name: Sam Sysop")
        pane.keys("M-d")
        pane.keys("F3")
        pane.wait("[Snoop OFF]")
        door.pump(0.3)
        self.assertEqual(len(door.console_bytes), sent, "the sysop's keys send the caller nothing")

        # Snoop off: the caller's screens no longer reach the local screen.
        door.type_caller("r")
        door.expect("[A/s/?]")
        door.pump(0.5)
        self.assertNotIn("[A/s/?]", pane.text())
        pane.keys("M-d")
        pane.wait("[Snoop ON]")

        # A key typed on the monitor is the sysop's own, as a local key.
        pane.type("a")
        door.expect("<Q> to quit:")
        pane.wait("Entry #1")
        self.assertIn("Entry number 1", pane.text())

        # Ctrl-] leaves the door running.
        pane.keys("C-]")
        pane.wait("detached from node 3; the door goes on")
        self.assertIsNone(door.process.poll())
        door.type_caller("\r")
        door.expect("<Q> to quit:")
        door.type_caller("q")
        door.expect(MENU)

        # Back again: the screen as it is now, on the page the sysop left.
        again = self.monitor("3")
        again.wait("Your Choice?")
        again.wait("Current Time :")
        vs.wait_for(lambda: self.pane_row(again, 25).endswith("[Snoop ON]"), "page 3's bottom line")

        door.type_caller("q")
        self.assertEqual(door.wait_exit(), 0)
        again.wait("the door on node 3 has ended")
        self.assertFalse(os.path.exists(self.socket(3)), "the socket goes with the door")

    def test_a_monitor_that_stops_reading_holds_up_neither_the_door_nor_another_monitor(self):
        door = self.door(1)
        door.type_caller(" ")
        door.expect(MENU)
        # tmux would wake a pane that is stopped: this one has a terminal
        # of its own.
        stopped = harness.Program([MONITOR, "--home", self.home.path, "1"], self.home.path)
        self.addCleanup(stopped.close)
        watching = self.monitor("1")
        stopped.wait_console("Your Choice?")
        watching.wait("Your Choice?")
        # And one that never reads at all, nor goes away.
        silent = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        self.addCleanup(silent.close)
        silent.connect(self.socket(1))

        os.kill(stopped.process.pid, signal.SIGSTOP)
        self.addCleanup(lambda: stopped.process.poll() is None and os.kill(stopped.process.pid, signal.SIGCONT))
        door.type_caller("ra")
        for _ in range(ENTRIES):
            door.expect("<Q> to quit:")
            door.type_caller("\r")
        door.expect("That's it!  Press any key:")
        watching.wait("That's it!  Press any key:")
        self.assertIn("Entry number %d" % ENTRIES, watching.text())

        # The door painted every entry's screen; what did not fit in the
        # silent monitor's socket was left out, not waited for.
        silent.setblocking(False)
        queued = 0
        try:
            while silent.recv(8192):
                queued += 1
        except BlockingIOError:
            pass
        self.assertLess(queued, ENTRIES)

        os.kill(stopped.process.pid, signal.SIGCONT)
        stopped.wait_console("That's it!  Press any key:")
        stopped.wait_console("Entry number %d" % ENTRIES)
        self.assertEqual([stopped.console.row(n) for n in range(1, 24)],
                         [row.rstrip() for row in watching.rows()[:23]])
        door.type_caller(" q")
        self.assertEqual(door.wait_exit(), 0)
        stopped.wait_console("the door on node 1 has ended")

    def test_a_socket_left_by_a_killed_door_is_replaced_by_the_next(self):
        door = self.door(2)
        left = os.lstat(self.socket(2))
        os.kill(door.process.pid, signal.SIGKILL)
        door.process.wait()
        self.assertTrue(stat.S_ISSOCK(os.lstat(self.socket(2)).st_mode), "SIGKILL leaves it behind")

        listing = self.run_monitor()
        self.assertEqual(listing.stdout, "No door is running under %s/nodes.\n" % self.home.path)
        attach = self.run_monitor("2")
        self.assertEqual(attach.returncode, 69)
        self.assertIn("no door is running on node 2", attach.stderr)

        door = self.door(2, caller=("ALICE", "COOPER"))
        self.assertNotEqual(os.lstat(self.socket(2)).st_ino, left.st_ino)
        listing = self.run_monitor()
        self.assertIn("   2  Alice Cooper", listing.stdout)
        pane = self.monitor("2")
        pane.wait("Alice Cooper of Springfield")

    def test_only_the_owner_connects_unless_the_sysop_opens_the_socket_to_the_group(self):
        self.door(1)
        self.assertEqual(stat.S_IMODE(os.lstat(self.socket(1)).st_mode), 0o600)
        other = self.run_monitor("1", user=as_user(NOBODY, NOBODY))
        self.assertEqual(other.returncode, 77, other.stderr)
        self.assertIn("is not open to you", other.stderr)
        listing = self.run_monitor(user=as_user(NOBODY, NOBODY))
        self.assertIn("   1  (its socket is not open to you)", listing.stdout)

        self.door(4, caller=("ALICE", "COOPER"), env={"SCRAWL_MONITOR_GROUP": "ON"})
        opened = os.lstat(self.socket(4))
        self.assertEqual(stat.S_IMODE(opened.st_mode), 0o660)
        member = self.run_monitor(user=as_user(NOBODY, opened.st_gid))
        self.assertIn("   4  Alice Cooper                       ", member.stdout)
        self.assertIn("   1  (its socket is not open to you)", member.stdout)
        stranger = self.run_monitor("4", user=as_user(NOBODY, NOBODY))
        self.assertEqual(stranger.returncode, 77)

    def test_the_list_shows_each_running_node_with_its_caller_and_time_left(self):
        self.door(1)
        self.door(12, caller=("ALICE", "COOPER"))
        os.makedirs(os.path.join(self.home.path, "nodes", "node7"))
        listing = self.run_monitor()
        self.assertEqual(listing.returncode, 0)
        lines = listing.stdout.splitlines()
        self.assertEqual(lines[0], "Node  Caller                             Time left")
        self.assertRegex(lines[1], r"^   1  John Smith {25}\d+ min$")
        self.assertRegex(lines[2], r"^  12  Alice Cooper {23}\d+ min$")
        self.assertEqual(len(lines), 3)

    def test_the_socket_goes_on_every_way_out(self):
        # The fatal signal must not leave a core file behind.
        core = resource.getrlimit(resource.RLIMIT_CORE)
        resource.setrlimit(resource.RLIMIT_CORE, (0, core[1]))
        self.addCleanup(resource.setrlimit, resource.RLIMIT_CORE, core)
        ends = [
            ("Q", lambda d: d.type_caller(" q"), 0),
            ("SIGHUP", lambda d: d.process.send_signal(signal.SIGHUP), 1),
            ("SIGTERM", lambda d: d.process.send_signal(signal.SIGTERM), 128 + signal.SIGTERM),
            ("SIGINT", lambda d: d.process.send_signal(signal.SIGINT), 128 + signal.SIGINT),
            ("a fatal signal", lambda d: d.process.send_signal(signal.SIGSEGV), -signal.SIGSEGV),
        ]
        for name, end, code in ends:
            with self.subTest(name):
                door = self.door(5)
                end(door)
                self.assertEqual(door.wait_exit(), code)
                self.assertFalse(os.path.exists(self.socket(5)))
                door.close()

    def test_a_door_on_a_terminal_of_its_own_is_watched_there_and_by_a_monitor(self):
        # The terminal may be one nobody reads (a BBS's pseudo-terminal):
        # the monitor is never lost for it.
        node = vs.door_node(self)
        with vs.CallerDoor(node) as door:
            door.expect("Press any key...")
            door.wait_console("John Smith of Springfield")
            pane = vs.Tmux(" ".join(shlex.quote(a) for a in [MONITOR, node.file("console.sock")]))
            self.addCleanup(pane.close)
            pane.wait("John Smith of Springfield at 38400 Bps")
            pane.type("x")
            door.expect("Your Choice?")
            pane.wait("Your Choice?")
            door.wait_console("Your Choice?")
            door.type_caller("q")
            self.assertEqual(door.wait_exit(), 0)
            self.assertEqual(door.terminal_mode(), door.initial_mode)
            pane.wait("has ended")
        self.assertFalse(node.exists("console.sock"), "the socket goes with the door")

    def test_a_socket_put_in_the_node_directory_by_another_user_is_not_believed(self):
        # A member of the BBS's group serves a socket of their own where the
        # door's would be, to be shown as the door's screen and sent the
        # sysop's keys. It speaks first, so that nothing waits for it.
        group, attacker = vs.BBS_GROUP, vs.MEMBER_A
        node = os.path.join(self.home.path, "nodes", "node1")
        os.makedirs(node)
        os.chmod(os.path.dirname(node), 0o755)
        vs.share_with_group(node)
        spoof = ("import socket, sys\n"
                 "s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)\n"
                 "s.bind(sys.argv[1]); s.listen(8); print('ready', flush=True)\n"
                 "while True:\n"
                 "    c, _ = s.accept()\n"
                 "    try: c.send(b'spoofed screen')\n"
                 "    except OSError: pass\n")

        def attacker_user():
            os.setgroups([group])
            os.setgid(group)
            os.setuid(attacker)

        server = subprocess.Popen([sys.executable, "-c", spoof, self.socket(1)], stdout=subprocess.PIPE,
                                  preexec_fn=attacker_user)
        self.addCleanup(server.wait)
        self.addCleanup(server.kill)
        self.assertEqual(server.stdout.readline(), b"ready\n")
        refused = self.run_monitor("1")
        self.assertEqual(refused.returncode, 77, refused.stderr)
        self.assertIn("%s is served by user %d, not by the door's: not attached" % (self.socket(1), attacker),
                      refused.stderr)
        listing = self.run_monitor()
        self.assertIn("   1  (its socket is served by user %d, not by the door's)" % attacker, listing.stdout)
        # The home is the door's user's, who set the node up: believed (and
        # then found to send no greeting). A node directory of theirs in
        # someone else's home is not (test_trusted_paths).
        for where in (self.home.path, os.path.dirname(node), node):
            os.chown(where, attacker, group)
        believed = self.run_monitor("1")
        self.assertEqual(believed.returncode, 75, believed.stderr)


if __name__ == "__main__":
    unittest.main()
