# SPDX-License-Identifier: Apache-2.0
"""The door started with /D32 as BBS packages start it with a DOOR32.SYS:
the caller's telnet connection is an inherited socket whose number stands
on line 2, and nothing else names the line."""

import os
import socket
import unittest

import harness
import visit_support as vs

TELNET_OFFER = b"\xff\xfb\x01"  # WILL ECHO: the line speaks telnet


def door32(comm, handle, name="Alice Cooper", alias="alice", security=100, minutes=45, emulation=1, node=3):
    lines = [str(comm), str(handle), "115200", "Magicka 0.10", "17", name, alias, str(security), str(minutes),
             str(emulation), str(node)]
    return ("\r\n".join(lines) + "\r\n").encode("cp437")


class Door32Visit(unittest.TestCase):
    def setUp(self):
        self.node = vs.door_node(self, caller=False)

    def test_a_whole_visit_through_the_socket_named_on_line_2(self):
        ours, theirs = socket.socketpair()
        self.node.write("DOOR32.SYS", door32(2, theirs.fileno()))
        with vs.CallerDoor(self.node, args=["/D32"], sockets=(ours, theirs), line_variable=False) as door:
            door.expect(TELNET_OFFER)
            door.expect("Welcome to the wall, Alice Cooper!")
            door.expect("Press any key...")
            door.type_caller(" ")
            door.expect("Your Choice?\r\n")
            door.wait_console("[Line 03]")
            self.assertIn("Alice Cooper of Unknown at 115200 Bps", door.console.text())
            vs.write_entry(door.type_caller, door.expect, "Over a socket", menu="Your Choice?\r\n")
            door.type_caller("r")
            door.expect("[A/s/?]\r\n")
            door.type_caller("a")
            door.expect("Over a socket")
            door.expect("Alice Cooper")
            door.expect("<Q> to quit:")
            door.type_caller("q")
            door.expect("Your Choice?\r\n")
            door.type_caller("q")
            door.expect("Now returning to Test BBS\r\n")  # scrawl.cfg's: line 4 names the software
            self.assertEqual(door.wait_exit(), 0)
        self.assertEqual([(lines, author) for lines, author, _ in vs.entries(self.node.read("scrawl.dat"))],
                         [(["Over a socket"], "Alice Cooper")])

    def test_the_sysops_fossil_setting_wins_over_the_handle(self):
        ours, theirs = socket.socketpair()
        self.node.write("door32.sys", door32(2, 99, emulation=0))
        with vs.CallerDoor(self.node, args=["-d32"], sockets=(ours, theirs)) as door:
            door.expect("Press any key...")
            self.assertNotIn(TELNET_OFFER, door.caller_bytes, "FOSSIL_COM1 without ,telnet")
            self.assertNotIn(b"\x1b[", door.caller_bytes, "emulation 0: no ANSI")
            door.type_caller(" ")
            door.expect("Your Choice?\r\n")
            door.type_caller("q")
            self.assertEqual(door.wait_exit(), 0)

    def test_comm_type_0_is_local_and_a_missing_file_is_4(self):
        self.node.write("DOOR32.SYS", door32(0, 0))
        with harness.door(self.node, args=["/D32"]) as door:
            door.wait_console("Press any key...")
            door.type_local(" ")
            door.wait_console("Your Choice?")
            door.type_local("q")
            self.assertEqual(door.wait_exit(), 0)
        os.remove(self.node.file("DOOR32.SYS"))
        with harness.door(self.node, args=["/D32"]) as door:
            self.assertEqual(door.wait_exit(), 4)


class UnusableHandle(unittest.TestCase):
    """A DOOR32.SYS whose handle cannot be the caller's line ends the door at
    once with 1, the caller being out of reach, and says which handle and
    why in the error log; the serial port of the other drop files that
    cannot be opened still ends with 0 after "FOSSIL not there!", with its
    line in the error log too."""

    def test_a_handle_not_open_or_no_line_and_a_serial_port_that_cannot_be_opened(self):
        node = vs.door_node(self, caller=False)
        log = node.file("scrawl-errors.log")
        node.write("scrawl.dat", b"".join(vs.record(["the wall"], "MARY", "3/7/24") for _ in range(2)))
        wall_before = node.read("scrawl.dat")
        # The wall, open read-write in the BBS, inherited by the door.
        wall = os.open(node.file("scrawl.dat"), os.O_RDWR)
        self.addCleanup(os.close, wall)
        cases = [
            ("a handle that is not open", 987, "descriptor 987 is not open"),
            ("the wall's descriptor", wall, "descriptor %d is a regular file, no line (a socket, a terminal, a pipe or a character device)"
             % wall),
        ]
        for what, handle, why in cases:
            with self.subTest(what):
                if os.path.exists(log):
                    os.remove(log)
                node.write("DOOR32.SYS", door32(2, handle))
                with harness.door(node, args=["/D32"], env={"QV_ERRORLOG": log}, extra_fds=[wall]) as door:
                    self.assertEqual(door.wait_exit(), 1, door.console.text())
                    self.assertNotIn(b"Press any key", bytes(door.console_bytes))
                with open(log) as f:
                    lines = f.read().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("COM1 (FOSSIL_COM1 unset, so the drop file's fd:%d,telnet): %s; "
                              "the caller cannot be reached" % (handle, why), lines[0])
                self.assertEqual(node.read("scrawl.dat"), wall_before)

        os.remove(log)
        os.remove(node.file("DOOR32.SYS"))
        node.write("DORINFO1.DEF", harness.dorinfo())
        with harness.door(node, env={"QV_ERRORLOG": log, "FOSSIL_COM1": "/nonexistent"}) as door:
            door.wait_console("Press any key...")
            door.type_local("x")
            self.assertEqual(door.wait_exit(), 0)
            self.assertIn(b"FOSSIL not there!", bytes(door.console_bytes))
        with open(log) as f:
            lines = f.read().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("COM1 (FOSSIL_COM1=/nonexistent): cannot open /nonexistent", lines[0])


if __name__ == "__main__":
    unittest.main()
