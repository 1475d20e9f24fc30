# SPDX-License-Identifier: Apache-2.0
"""A sysop's console that takes no output: stopped as Scroll Lock stops a
Linux console (tcflow TCOOFF on the pseudo-terminal), or never read (a
frozen ssh session). The door goes on serving its caller, notices hang-ups,
idle callers and signals at once, never holds the wall's lock while it waits
for the console, and shows the console the current screen once it takes
output again."""

import os
import signal
import termios
import time
import unittest

import harness
import visit_support as vs

MENU = "Your Choice?\r\n"
STATUS = "John Smith of Springfield"


class UnreadConsole(vs.CallerDoor):
    """A door whose console nobody reads until `read_console` is set."""

    read_console = False

    def pump(self, timeout=0.05):
        if self.read_console:
            return super().pump(timeout)
        master, self.master = self.master, None
        try:
            super().pump(timeout)
        finally:
            self.master = master


def flock_holders(path):
    """The processes that hold a flock on `path`, from /proc/locks."""
    st = os.stat(path)
    device = "%02x:%02x:%d" % (os.major(st.st_dev), os.minor(st.st_dev), st.st_ino)
    holders = set()
    with open("/proc/locks") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 6 and fields[1] == "FLOCK" and fields[5] == device:
                holders.add(int(fields[4]))
    return holders


class StoppedConsole(unittest.TestCase):
    def start(self, door_class=vs.CallerDoor, **kwargs):
        self.node = vs.door_node(self)
        self.node.write("scrawl.dat", b"".join(vs.record(["Entry %d" % n, "on the wall"], "MARY JONES", "1/1/24")
                                               for n in range(1, 4)))
        door = door_class(self.node, **kwargs)
        self.addCleanup(door.close)
        return door

    def to_menu(self, door):
        door.expect("Press any key...")
        door.type_caller(" ")
        door.expect(MENU)

    def stop(self, door):
        termios.tcflow(door.slave, termios.TCOOFF)

    def go_on(self, door):
        termios.tcflow(door.slave, termios.TCOON)

    def test_the_caller_is_served_while_the_console_is_stopped_and_the_console_catches_up(self):
        door = self.start()
        self.to_menu(door)
        door.wait_console(STATUS)
        self.stop(door)
        door.type_caller("a")
        door.expect("-> ")
        door.type_caller("Kilroy wrote this while the console was stopped\r\r")
        door.expect("Do you want to keep this entry? (Y/N)")
        self.assertNotIn("Kilroy", door.console.text())

        # Going on, the console is brought to the screen the caller has.
        self.go_on(door)
        door.wait_console("Kilroy wrote this while the console was stopped")
        door.wait_console("Do you want to keep this entry? (Y/N)")
        self.assertIn(STATUS, door.console.row(24))
        door.type_caller("y")
        door.expect("Would you like to remain anonymous? (Y/N)")
        door.type_caller("n")
        door.expect(MENU)
        door.type_caller("q")
        self.assertEqual(door.wait_exit(), 0)
        self.assertEqual(vs.entries(self.node.read("scrawl.dat"))[-1][0],
                         ["Kilroy wrote this while the console was stopped"])

    def test_every_end_comes_at_once_while_the_console_is_stopped(self):
        ends = [
            ("SIGTERM", lambda door: door.process.send_signal(signal.SIGTERM), 128 + signal.SIGTERM),
            ("SIGHUP", lambda door: door.process.send_signal(signal.SIGHUP), 1),
            ("the caller hangs up", lambda door: door.hang_up(), 1),
        ]
        for name, end, code in ends:
            with self.subTest(name):
                door = self.start()
                self.to_menu(door)
                initial = door.initial_mode
                self.stop(door)
                # A screen's worth of output and a status redraw pile up.
                door.type_caller("r")
                door.expect("[A/s/?]")
                end(door)
                self.assertEqual(door.wait_exit(timeout=8), code)
                self.assertEqual(door.terminal_mode(), initial, "the console's mode is given back")
                door.close()

    def test_an_idle_caller_is_dropped_while_the_console_is_stopped(self):
        # A minute of the door's clock lasts two seconds.
        door = self.start(wrap=lambda argv: (["faketime", "-f", "@2024-03-01 12:00:00 x30"] + list(argv), {}))
        self.to_menu(door)
        self.stop(door)
        self.assertEqual(door.wait_exit(timeout=40), 3)

    def test_a_console_nobody_reads_holds_up_no_visit(self):
        door = self.start(UnreadConsole)
        self.to_menu(door)
        # Each round paints some 4 KB on the console: far more than a
        # pseudo-terminal holds unread.
        for _ in range(8):
            door.type_caller("ra")
            for _ in range(3):
                door.expect("<Q> to quit:")
                door.type_caller("\r")
            door.expect("That's it!  Press any key:")
            door.type_caller(" ")
            door.expect(MENU)
        door.type_caller("a")
        door.expect("-> ")
        door.type_caller("Written with nobody watching\r\r")
        door.expect("Do you want to keep this entry? (Y/N)")

        # Read at last, the console shows where the visit is.
        door.read_console = True
        door.wait_console("Written with nobody watching")
        door.wait_console("Do you want to keep this entry? (Y/N)")
        self.assertIn(STATUS, door.console.row(24))
        door.read_console = False
        door.type_caller("yn")
        door.expect(MENU)
        door.type_caller("q")
        self.assertEqual(door.wait_exit(), 0)

    def test_an_error_report_to_a_stopped_console_does_not_hold_the_walls_lock(self):
        node = vs.door_node(self)
        node.write("scrawl.dat", vs.record(["first"], "MARY JONES", "1/1/24"))
        node.write("scrawl.lck", b"")
        size = os.path.getsize(node.file("scrawl.dat"))
        # The wall may not grow: the entry's write fails under the lock.
        door = vs.CallerDoor(node, wrap=lambda argv: (["prlimit", "--fsize=%d" % size, "--"] + list(argv), {}))
        self.addCleanup(door.close)
        self.to_menu(door)
        door.type_caller("a")
        door.expect("-> ")
        door.type_caller("This will not fit\r\r")
        door.expect("Do you want to keep this entry? (Y/N)")
        door.type_caller("y")
        door.expect("Would you like to remain anonymous? (Y/N)")
        self.stop(door)
        door.type_caller("n")

        # The door reports the failed write to a console that takes nothing:
        # the lock is given up first, whatever the report waits for.
        held_since = None
        longest = 0.0
        end = time.monotonic() + 0.8
        while time.monotonic() < end and door.process.poll() is None:
            now = time.monotonic()
            if door.process.pid in flock_holders(node.file("scrawl.lck")):
                held_since = held_since or now
                longest = max(longest, now - held_since)
            else:
                held_since = None
            door.pump(0.01)
        self.assertLess(longest, 0.3, "the lock was held while the console took nothing")
        self.go_on(door)
        self.assertEqual(door.wait_exit(), 101)
        door.wait_console("Runtime error 101: disk write error")
        self.assertEqual(len(vs.entries(node.read("scrawl.dat"))), 1)


if __name__ == "__main__":
    unittest.main()
