# SPDX-License-Identifier: Apache-2.0
"""The door with a remote caller on its line: a socket pair, a pseudo-terminal
as a serial device, a telnet line, and a port that cannot be opened."""

import fcntl
import os
import re
import select
import signal
import socket
import termios
import unittest

import harness

ESC = "\x1b"
MENU = (ESC + "[0;1;37;40mWelcome to the Scrawlbox, "
        + ESC + "[0;1;32;40mJohn Smith\r\n\r\n"
        + ESC + "[0;0;34;40mScrawlbox" + ESC + "[0;1;36;40m MAIN MENU\r\n"
        + ESC + "[0;1;34;40m-=-=-=-=-=-=-=-=-=-=-\r\n"
        + ESC + "[0;1;37;40mA)dd to the wall\r\nR)ead the wall\r\nQ)uit to BBS\r\n\r\n"
        + ESC + "[0;0;37;40mYour Choice?\r\n").encode()


def strip_telnet(data):
    """The bytes a telnet client would show: IAC commands removed."""
    out = bytearray()
    i = 0
    while i < len(data):
        if data[i] == 255 and i + 1 < len(data):
            if data[i + 1] == 255:
                out.append(255)
                i += 2
            elif data[i + 1] in (251, 252, 253, 254):
                i += 3
            else:
                i += 2
        else:
            out.append(data[i])
            i += 1
    return bytes(out)


class DoorOnTheLine(unittest.TestCase):
    def setUp(self):
        self.node = harness.NodeDir()
        self.node.write("scrawl.cfg", harness.config_record(max_entries=10))
        self.node.write("DORINFO1.DEF", harness.dorinfo(bbs="Night Owl", port="COM1"))

    def tearDown(self):
        self.node.remove()

    def visit(self, door, received=lambda d: bytes(d.caller_bytes), send=None):
        send = send or door.type_caller
        door.wait_until(lambda: b"Press any key..." in received(door), what="the title's prompt")
        self.assertIn(b"The Graffiti Wall Door", received(door))
        send("x")
        door.wait_until(lambda: MENU in received(door), what="the menu in its colours")
        # E shows the menu again on a cleared screen; Q says goodbye.
        send("e")
        door.wait_until(lambda: received(door).count(MENU) == 2, what="the menu once more")
        self.assertIn(b"\x1b[2J\x1b[H" + MENU, received(door))
        send("Q")
        door.wait_until(lambda: b"Now returning to NIGHT OWL\r\n" in received(door), what="the goodbye")
        self.assertIn(b"Thanks for checking out the Scrawlbox!", received(door))
        self.assertEqual(door.wait_exit(), 0)

    def test_socket_pair_caller_sees_title_menu_and_goodbye(self):
        with harness.door(self.node, caller=True) as door:
            self.visit(door)
            # The sysop watched the same visit.
            self.assertIn("Now returning to NIGHT OWL", door.console.text())

    def test_pseudo_terminal_as_a_serial_device(self):
        master, slave = os.openpty()
        path = os.ttyname(slave)
        received = bytearray()

        def pump_line(d):
            import select
            while select.select([master], [], [], 0)[0]:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                received.extend(chunk)
            return bytes(received)

        try:
            with harness.door(self.node, env={"FOSSIL_COM1": path}) as door:
                self.visit(door, received=pump_line, send=lambda keys: os.write(master, keys.encode()))
        finally:
            os.close(master)
            os.close(slave)

    def test_telnet_line_after_negotiation(self):
        with harness.door(self.node, caller=True, line_option=",telnet") as door:
            # A telnet client opens with its own negotiation, then types.
            door.type_caller(b"\xff\xfd\x01\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0")
            self.visit(door, received=lambda d: strip_telnet(bytes(d.caller_bytes)),
                       send=lambda keys: door.type_caller(keys.encode() + b"\r\x00"))
            # The door offered character mode.
            self.assertIn(b"\xff\xfb\x01", bytes(door.caller_bytes))

    def test_port_that_cannot_be_opened(self):
        with harness.door(self.node, env={"FOSSIL_COM1": "/nonexistent"}) as door:
            door.wait_console("Press any key...")
            door.type_local("x")
            self.assertEqual(door.wait_exit(), 0)
            self.assertIn(b"FOSSIL not there!", bytes(door.console_bytes))
            self.assertIn(b"cannot open /nonexistent", bytes(door.console_bytes))

    def test_a_file_handed_over_as_the_line_ends_the_door_at_once(self):
        # A BBS that passes the wall (or any file) as the caller's line: no
        # caller is on it, and no key from the sysop's terminal makes one, so
        # the door does not wait at the prompt there either.
        self.node.write("held-open", b"a file of the BBS's")
        held = os.open(self.node.file("held-open"), os.O_RDWR)
        self.addCleanup(os.close, held)
        lines = [("fd:%d" % held, b"descriptor %d is a regular file, no line" % held),
                 ("fd:%d,telnet" % held, b"descriptor %d is a regular file, no line" % held),
                 ("fd:987", b"descriptor 987 is not open")]
        for console in (False, True):
            for line, why in lines:
                with self.subTest(line=line, terminal=console):
                    with harness.Program([harness.DOOR], self.node.path, env={"FOSSIL_COM1": line},
                                         console=console, extra_fds=[held]) as door:
                        self.assertEqual(door.wait_exit(timeout=5), 0)
                        if console:
                            door.pump(0.1)
                            shown = bytes(door.console_bytes)
                            # The painter moves the cursor over the blanks.
                            painted = re.sub(rb"\x1b\[[0-9;]*H", b" ", shown)
                            self.assertIn(b"FOSSIL not there!", re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", painted))
                            self.assertNotIn(b"Press any key", shown)
                            self.assertIn(why, shown)
                        else:
                            self.assertIn(why, door.process.stderr.read())
                    self.assertEqual(self.node.read("held-open"), b"a file of the BBS's")

    def test_no_drop_file_ends_with_4_before_the_caller_sees_anything(self):
        os.remove(self.node.file("DORINFO1.DEF"))
        with harness.door(self.node, caller=True) as door:
            self.assertEqual(door.wait_exit(), 4)
            door.pump(0.1)
            self.assertEqual(bytes(door.caller_bytes), b"")


class DoorEndsOnTheBbsLine(unittest.TestCase):
    """The line is the BBS's own descriptor (a socket or its pseudo-terminal),
    which the BBS keeps using after the door."""

    def setUp(self):
        self.node = harness.NodeDir()
        self.node.write("scrawl.cfg", harness.config_record(max_entries=10))
        self.node.write("DORINFO1.DEF", harness.dorinfo(bbs="Night Owl", port="COM1"))
        # A title far longer than the line holds: the door is still sending
        # it when it is ended.
        self.node.write("scrawl.ans", b"\x1b[1;33mThe wall, once more.\r\n" * 20000)

    def tearDown(self):
        self.node.remove()

    def lines(self):
        """(name, the BBS's descriptor handed to the door, the caller's end)."""
        bbs, caller = socket.socketpair()
        master, slave = os.openpty()
        self.addCleanup(bbs.close)
        self.addCleanup(caller.close)
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        return [("socket", bbs.fileno(), caller.fileno()), ("pseudo-terminal", slave, master)]

    def start(self, fd):
        door = harness.door(self.node, env={"FOSSIL_COM1": "fd:%d" % fd}, extra_fds=[fd])
        self.addCleanup(door.close)
        return door

    def wait_for_bytes(self, door, caller):
        door.wait_until(lambda: select.select([caller], [], [], 0)[0], what="the title on the line")

    @staticmethod
    def read_some(fd):
        while select.select([fd], [], [], 0)[0]:
            try:
                if not os.read(fd, 65536):
                    break
            except OSError:
                break
        return True

    def test_killed_door_leaves_the_descriptor_as_it_was(self):
        for name, fd, caller in self.lines():
            with self.subTest(name):
                before = fcntl.fcntl(fd, fcntl.F_GETFL)
                door = self.start(fd)
                self.wait_for_bytes(door, caller)
                self.assertEqual(fcntl.fcntl(fd, fcntl.F_GETFL), before)
                os.kill(door.process.pid, signal.SIGKILL)
                self.assertEqual(door.wait_exit(), -signal.SIGKILL)
                self.assertEqual(fcntl.fcntl(fd, fcntl.F_GETFL), before)
                self.assertFalse(before & os.O_NONBLOCK)

    def test_other_deadly_signals_restore_console_and_line(self):
        for sig in (signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGXCPU):
            with self.subTest(signal.Signals(sig).name):
                master, slave = os.openpty()
                self.addCleanup(os.close, master)
                self.addCleanup(os.close, slave)
                line_mode = termios.tcgetattr(slave)
                door = self.start(slave)
                self.wait_for_bytes(door, master)
                self.assertNotEqual(termios.tcgetattr(slave), line_mode, "the line is raw")
                door.process.send_signal(sig)
                # The caller reads on, so that the end is not held by the
                # bounded drain of what the door still had to send.
                door.wait_until(lambda: self.read_some(master) and door.process.poll() is not None,
                                what="the door's end")
                self.assertEqual(door.wait_exit(), 128 + sig)
                self.assertEqual(door.terminal_mode(), door.initial_mode)
                self.assertEqual(termios.tcgetattr(slave), line_mode)


if __name__ == "__main__":
    unittest.main()
