"""The door with a remote caller on its line: a socket pair, a pseudo-terminal
as a serial device, a telnet line, and a port that cannot be opened."""

import os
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

    def test_no_drop_file_ends_with_4_before_the_caller_sees_anything(self):
        os.remove(self.node.file("DORINFO1.DEF"))
        with harness.door(self.node, caller=True) as door:
            self.assertEqual(door.wait_exit(), 4)
            door.pump(0.1)
            self.assertEqual(bytes(door.caller_bytes), b"")


if __name__ == "__main__":
    unittest.main()
