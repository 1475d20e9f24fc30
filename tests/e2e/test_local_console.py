# SPDX-License-Identifier: Apache-2.0
"""The door's console where it has no terminal of its own: a terminal it
only inherited, or one another door already holds, is left as it was and
the screen is offered on console.sock instead; a local session there ends
at the inactivity limit while no monitor is attached, as a remote one does.
faketime "@<time> xN" runs the door's clock N times as fast."""

import os
import shlex
import shutil
import signal
import socket
import tempfile
import termios
import time
import unittest

import harness
import visit_support as vs

MENU = b"Your Choice?\r\n"
MONITOR = os.path.join(harness.BUILD, "scrawl-monitor")


def local_node():
    node = harness.NodeDir()
    node.write("scrawl.cfg", harness.config_record(max_entries=10))
    node.write("DORINFO1.DEF", harness.dorinfo(bbs="Night Owl", port="COM0"))
    return node


class LocalSessionWithoutTerminal(unittest.TestCase):
    def setUp(self):
        self.node = local_node()
        self.addCleanup(self.node.remove)

    def start(self):
        # The debug log is written beside the program: a copy in the node.
        program = self.node.file("scrawldoor")
        shutil.copy(harness.DOOR, program)
        # A minute lasts one second.
        door = harness.Program(["faketime", "-f", "@2024-03-01 12:00:00 x60", program], self.node.path,
                               env={"QV_DEBUG": "ON"}, console=False)
        self.addCleanup(door.close)
        vs.wait_for(lambda: self.node.exists("console.sock"), "the console socket")
        return door

    def attach(self):
        monitor = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        monitor.connect(self.node.file("console.sock"))
        return monitor

    def test_ends_at_the_idle_limit_only_while_no_monitor_is_attached(self):
        door = self.start()
        monitor = self.attach()
        # Twelve minutes at the title with a monitor attached: still there.
        time.sleep(12)
        self.assertIsNone(door.process.poll(), "ended with a monitor attached")
        monitor.close()
        detached = time.monotonic()
        self.assertEqual(door.wait_exit(timeout=20), 3)
        # Four to five minute changes after the monitor left.
        self.assertGreater(time.monotonic() - detached, 3.5)
        note = "Local session without a terminal: it ends after 5 minutes without a key while no monitor is attached"
        said = door.process.stderr.read().decode()
        self.assertIn(note, said)
        self.assertIn(note, self.node.read("DEBUG01.QVD").decode("cp437"))
        self.assertTrue(said.endswith("Local session without a terminal ended after 5 minutes without a key\n"), said)

    def test_silent_from_the_start_it_ends_with_3(self):
        door = self.start()
        started = time.monotonic()
        self.assertEqual(door.wait_exit(timeout=20), 3)
        self.assertLess(time.monotonic() - started, 10)


class DoorOnAnotherTerminal(unittest.TestCase):
    """Where the door's standard input and output are a terminal that is not
    its own: the door leaves it alone and offers console.sock."""

    def test_a_terminal_that_is_not_the_controlling_one_is_left_as_found(self):
        node = local_node()
        self.addCleanup(node.remove)
        door = harness.door(node, own_terminal=False)
        self.addCleanup(door.close)
        vs.wait_for(lambda: node.exists("console.sock"), "the console socket")
        door.wait_console("Local session without a terminal")
        door.pump(0.3)
        self.assertEqual(door.terminal_mode(), door.initial_mode)
        # Its error lines reach it, as they would any terminal; nothing else.
        self.assertNotIn(b"\x1b", bytes(door.console_bytes))
        door.process.send_signal(signal.SIGTERM)
        self.assertEqual(door.wait_exit(), 128 + signal.SIGTERM)
        self.assertFalse(node.exists("console.sock"))

    def test_two_doors_in_the_terminals_foreground_leave_it_as_found(self):
        # As a BBS run from a shell starts them: both in its process group,
        # in the terminal's foreground, the second while the first runs.
        first, second = local_node(), local_node()
        self.addCleanup(first.remove)
        self.addCleanup(second.remove)
        go = first.file("go")
        # (A shell gives what it starts in the background /dev/null as its
        # standard input unless told otherwise.)
        script = ('exec 3<&0; (cd "$1" && exec "$3" <&3 3<&-) & until [ -e "$4" ]; do sleep 0.05; done; '
                  '(cd "$2" && exec "$3" <&3 3<&-) & wait')
        bbs = harness.Program(["sh", "-c", script, "sh", first.path, second.path, harness.DOOR, go], first.path)
        self.addCleanup(bbs.close)
        bbs.wait_console("Press any key...")
        raw = bbs.terminal_mode()
        self.assertNotEqual(raw, bbs.initial_mode)
        open(go, "w").close()
        bbs.wait_until(lambda: second.exists("console.sock"), what="the second door's console socket")
        self.assertTrue(first.exists("console.sock"), "the first offers its screen beside the terminal")
        self.assertEqual(bbs.terminal_mode(), raw)
        # The first door ends; the terminal is as it was before it.
        bbs.type_local("x")
        bbs.wait_console("Your Choice?")
        bbs.type_local("q")
        bbs.wait_console("Now returning to")
        bbs.wait_until(lambda: bbs.terminal_mode() == bbs.initial_mode, what="the first door's restore")
        # Then the second, which never took it.
        os.killpg(bbs.process.pid, signal.SIGTERM)
        vs.wait_for(lambda: not second.exists("console.sock"), "the second door's end")
        self.assertEqual(termios.tcgetattr(bbs.slave), bbs.initial_mode)

    def test_two_doors_of_another_user_on_roots_terminal_leave_it_as_found_and_both_can_be_watched(self):
        # A BBS run in root's terminal starting its doors as another user,
        # who may not open that terminal anew and so cannot lock it: neither
        # door takes it, and each offers its screen to scrawl-monitor.
        vs.require_root(self, "runs doors as another user on root's terminal")
        where = tempfile.mkdtemp(prefix="scrawl-rootterm-")
        self.addCleanup(shutil.rmtree, where, True)
        os.chmod(where, 0o755)
        door = os.path.join(where, "scrawldoor")  # the build tree may be closed to that user
        shutil.copy(harness.DOOR, door)
        first, second = local_node(), local_node()
        for node in (first, second):
            self.addCleanup(node.remove)
            for name in [node.path] + [node.file(f) for f in os.listdir(node.path)]:
                os.chown(name, vs.MEMBER_A, vs.BBS_GROUP)
        go = os.path.join(where, "go")
        script = ('exec 3<&0; (cd "$1" && exec "$3" <&3 3<&-) & until [ -e "$4" ]; do sleep 0.05; done; '
                  '(cd "$2" && exec "$3" <&3 3<&-) & wait')
        bbs = harness.Program(vs.as_member(vs.MEMBER_A) + ["sh", "-c", script, "sh", first.path, second.path,
                                                           door, go], first.path)
        self.addCleanup(bbs.close)
        terminal = os.fstat(bbs.slave)
        self.assertEqual(terminal.st_uid, 0)
        self.assertFalse(terminal.st_mode & 0o002, "the terminal must be closed to others for this test")
        vs.wait_for(lambda: first.exists("console.sock"), "the first door's console socket")
        open(go, "w").close()
        vs.wait_for(lambda: second.exists("console.sock"), "the second door's console socket")
        bbs.pump(0.3)
        self.assertEqual(bbs.terminal_mode(), bbs.initial_mode)
        # Each is watched and ended from its own monitor, the first first.
        for node in (first, second):
            pane = vs.Tmux(" ".join(shlex.quote(a) for a in [MONITOR, node.file("console.sock")]))
            self.addCleanup(pane.close)
            pane.wait("Press any key...")
            pane.type(" ")
            pane.wait("Your Choice?")
            pane.type("q")
            pane.wait("has ended")
            vs.wait_for(lambda: not node.exists("console.sock"), "the door's end")
            self.assertEqual(termios.tcgetattr(bbs.slave), bbs.initial_mode)
        self.assertEqual(bbs.wait_exit(), 0)
        self.assertEqual(termios.tcgetattr(bbs.slave), bbs.initial_mode)


if __name__ == "__main__":
    unittest.main()
