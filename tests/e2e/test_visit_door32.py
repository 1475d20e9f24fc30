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
    lines = [str(comm), str(handle), "115200", "Night Owl BBS", "17", name, alias, str(security), str(minutes),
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
            door.expect("Now returning to Night Owl BBS\r\n")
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


if __name__ == "__main__":
    unittest.main()
