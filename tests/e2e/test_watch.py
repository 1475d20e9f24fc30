# SPDX-License-Identifier: Apache-2.0
"""The input watch through the real door: a silent caller, a caller who
hangs up, and a caller whose time runs out. faketime sets the door's clock:
"@<time> xN" starts it at a chosen second and runs it N times as fast,
poll() timeouts included, so that minutes pass in seconds."""

import re
import time
import unittest

import harness

MENU_PROMPT = b"Your Choice?\r\n"
BEL = b"\x07"


def faketime_door(node, clock):
    # ctest's environment already lets a sanitizer build take the preloaded
    # faketime library; setting ASAN_OPTIONS here would drop its reports.
    return harness.Program(["faketime", "-f", clock, harness.DOOR], node.path, caller=True)


def time_left_shown(door):
    """The minutes left on the status line of the sysop's console."""
    found = re.search(r"Time : (\d+) Min", door.console.row(25))
    return int(found.group(1)) if found else None


def watch_until_exit(door, since, timeout):
    """Follows the door until it ends: when each time left first showed on
    the console, and when each bell reached the caller after `since`."""
    shown = {}
    bells = []
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        ended = door.process.poll() is not None
        door.pump(0.02)
        now = time.monotonic()
        left = time_left_shown(door)
        if left is not None:
            shown.setdefault(left, now)
        bells += [now] * (door.caller_bytes[since:].count(BEL) - len(bells))
        if ended:
            door.exit_code = door.process.returncode
            return shown, bells
    raise AssertionError("the door did not end\n" + door.console.text())


def nearest_change(shown, moment):
    """The time left whose redraw the console showed nearest `moment`."""
    return min(shown, key=lambda left: abs(shown[left] - moment))


class WatchOnTheLine(unittest.TestCase):
    def setUp(self):
        self.node = harness.NodeDir()
        self.node.write("scrawl.cfg", harness.config_record(max_entries=10))

    def tearDown(self):
        self.node.remove()

    def drop_file(self, minutes=60):
        self.node.write("DORINFO1.DEF", harness.dorinfo(bbs="Night Owl", port="COM1", minutes=minutes))

    def reach_menu(self, door):
        door.wait_caller("Press any key...")
        door.type_caller("x")
        door.wait_caller(MENU_PROMPT)
        return len(door.caller_bytes)

    def test_silent_caller_hears_one_bell_then_three_and_is_dropped_with_3(self):
        self.drop_file()
        # A minute lasts two seconds; the menu is reached early in one.
        with faketime_door(self.node, "@2024-03-01 12:00:00 x30") as door:
            menu_at = self.reach_menu(door)
            shown, bells = watch_until_exit(door, menu_at, timeout=40)
            self.assertEqual(door.exit_code, 3)
            # One bell, three more, and nothing else was sent.
            self.assertEqual(bytes(door.caller_bytes[menu_at:]), BEL * 4)
            # The first look at the clock charged one minute; each change
            # of the clock minute since charged one more.
            self.assertEqual(sorted(left for left in shown if left >= 55), [55, 56, 57, 58, 59])
            # The warning rang at the fourth change, whose redraw the sysop
            # saw with it; the three bells and the end came with the fifth.
            self.assertEqual(nearest_change(shown, bells[0]), 55)
            self.assertGreater(bells[1], shown[55])
            self.assertGreaterEqual(min(shown), 54)

    def test_caller_who_hangs_up_ends_the_door_with_1_at_once(self):
        # The clock runs at its own pace from five seconds past a minute: an
        # end that waited for the next minute would come 55 seconds later.
        clock = "@2024-03-01 12:00:05"

        def at_the_menu(door):
            self.reach_menu(door)

        def halfway_through_an_entry(door):
            menu_at = self.reach_menu(door)
            door.type_caller("A")
            door.wait_caller("-> ", start=menu_at)
            door.type_caller("Kilroy was")
            door.wait_caller("Kilroy was", start=menu_at)

        def stuck_in_a_long_title(door):
            # The door fills the line with a title that the caller never
            # reads, and waits for room in it.
            door.wait_until(lambda: len(door.caller_bytes) > 0, what="the title's first bytes")

        long_title = b"\x1b[1;33mKilroy was here. " * 40 + b"\r\n"
        for place in (at_the_menu, halfway_through_an_entry, stuck_in_a_long_title):
            with self.subTest(place.__name__):
                self.drop_file()
                if place is stuck_in_a_long_title:
                    self.node.write("scrawl.ans", long_title * 2000)
                with faketime_door(self.node, clock) as door:
                    place(door)
                    door.hang_up()
                    hung_up = time.monotonic()
                    self.assertEqual(door.wait_exit(timeout=30), 1)
                    self.assertLess(time.monotonic() - hung_up, 3.0)

    def test_time_limit_ends_with_2_at_the_first_minute_change_whatever_the_start_second(self):
        # Two minutes from the drop file: the start charges one, the first
        # change of the clock minute the other. The caller sits at the title.
        rate = 20
        for second in (5, 30, 55):
            with self.subTest(start_second=second):
                self.drop_file(minutes=2)
                started = time.monotonic()
                with faketime_door(self.node, "@2024-03-01 12:00:%02d x%d" % (second, rate)) as door:
                    door.wait_caller("Press any key...")
                    self.assertEqual(door.wait_exit(timeout=30), 2)
                    elapsed = time.monotonic() - started
                    to_next_minute = (60 - second) / rate
                    # Never before the minute changes (the fake clock starts
                    # after the spawn), and well before a minute after the
                    # start or a second change would end it.
                    self.assertGreater(elapsed, 0.95 * to_next_minute)
                    self.assertLess(elapsed, to_next_minute + 1.2)
                    self.assertNotIn(BEL, bytes(door.caller_bytes))


if __name__ == "__main__":
    unittest.main()
