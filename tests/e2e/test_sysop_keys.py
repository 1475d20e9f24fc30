# SPDX-License-Identifier: Apache-2.0
"""The sysop's hands on a visit, through the real door: chat (Alt-C) at the
menu, in the middle of an entry and at the reading screen, with the
caller's screen and typed text put back as they were; Up and Down for the
caller's time; Alt-H's hang-up; the caller's page. From the local keyboard
(the keys an xterm sends) and from scrawl-monitor. Both sides are seen by
pyte: the sysop's console, and the caller's ANSI-BBS terminal."""

import os
import re
import shutil
import socket
import subprocess
import time
import unittest

import harness
import visit_support as vs

ALT_C = "\x1bc"
ALT_H = "\x1bh"
UP = "\x1b[A"
DOWN = "\x1b[B"
KEYPAD_UP = "\x1bOA"
ESC = "\x1b"
MENU = "Your Choice?\r\n"
HEADING = "Chat with the sysop"
MONITOR = os.path.join(harness.BUILD, "scrawl-monitor")


def monitor_keys():
    """The keys scrawl-monitor --help lists under "Keys while attached:"."""
    done = subprocess.run([MONITOR, "--help"], capture_output=True, text=True, timeout=10, check=True)
    listed = done.stdout.split("Keys while attached:\n", 1)[1].split("\n\n", 1)[0]
    return [line.split()[0] for line in listed.split("\n")]


def body(screen, last=23):
    return [screen.row(n) for n in range(1, last + 1)]


def shown(cell):
    """What a cell shows: a blank has no foreground to see."""
    return (cell.data, cell.bg) if cell.data == " " else (cell.data, cell.fg, cell.bg, cell.bold)


def colours(screen, last=23):
    cells = screen.screen.buffer
    return [[shown(cells[row][col]) for col in range(80)] for row in range(last)]


def time_left(door):
    # (a five-digit number leaves "Mi" of " Min" in the field)
    found = re.search(r"Time : (\d+) Mi", door.console.row(25))
    return int(found.group(1)) if found else None


class SysopKeys(unittest.TestCase):
    def start(self, wrap=vs.faketime, **dorinfo):
        self.node = vs.door_node(self, **dorinfo)
        self.node.write("scrawl.dat", vs.record(["Graffiti on the wall", "by the door"], "MARY JONES", "12/31/93"))
        door = vs.CallerDoor(self.node, wrap=wrap)
        self.addCleanup(door.close)
        door.expect("Press any key...")
        door.type_caller(" ")
        door.expect(MENU)
        return door

    def settle(self, door):
        """Takes in whatever both sides are still sent."""
        end = time.monotonic() + 0.3
        while time.monotonic() < end:
            door.pump(0.05)

    def chat(self, door, end):
        """A chat from the console: both type, then `end` ends it."""
        caller, console = door.caller_screen, door.console
        door.type_local(ALT_C)
        door.wait_until(lambda: HEADING in caller.text() and HEADING in console.text(), what="the chat screen")
        door.wait_until(lambda: console.row(24).strip() == "Chat", what="Chat on the status line")
        door.type_local("Hello from the sysop")
        door.wait_until(lambda: "Hello from the sysop" in caller.text() and "Hello from the sysop" in console.text(),
                        what="the sysop's words")
        door.type_caller("Hi there")
        door.wait_until(lambda: "Hi there" in console.text() and "Hi there" in caller.text(), what="the caller's words")
        sysop_row = next(n for n in range(1, 24) if "Hello from the sysop" in caller.row(n))
        caller_row = next(n for n in range(1, 24) if "Hi there" in caller.row(n))
        self.assertGreater(caller_row, sysop_row, "a line of its own")
        self.assertNotEqual(caller.cell(1, sysop_row).fg, caller.cell(1, caller_row).fg, "each in a colour")
        door.type_local(end)

    def test_chat_at_the_menu_mid_entry_and_at_the_reading_screen_puts_everything_back(self):
        def at_the_menu(door):
            return None

        def mid_entry(door):
            door.type_caller("A")
            door.expect("-> ")
            door.type_caller("Kilroy was")
            door.expect("Kilroy was")
            return lambda: (door.type_caller(" here\r\r"), door.expect("keep this entry? (Y/N)"))

        def at_the_reading_screen(door):
            door.type_caller("R")
            door.expect("[A/s/?]")
            door.type_caller("A")
            door.expect("<Q> to quit:")
            return None

        for place, end in ((at_the_menu, ESC), (mid_entry, ALT_C), (at_the_reading_screen, ALT_C)):
            with self.subTest(place.__name__):
                door = self.start()
                go_on = place(door)
                self.settle(door)
                caller_before = colours(door.caller_screen)
                caller_cursor = (door.caller_screen.screen.cursor.x, door.caller_screen.screen.cursor.y)
                console_before = body(door.console)
                self.chat(door, end)
                door.wait_until(lambda: HEADING not in door.console.text(), what="the chat's end")
                self.settle(door)
                self.assertEqual(colours(door.caller_screen), caller_before)
                self.assertEqual((door.caller_screen.screen.cursor.x, door.caller_screen.screen.cursor.y),
                                 caller_cursor)
                self.assertEqual(body(door.console), console_before)
                self.assertNotIn("Chat", door.console.row(24))
                if go_on:
                    go_on()
                    self.assertIn("Kilroy was here", door.caller_screen.text())
                door.close()

    def test_chat_during_a_screen_files_display_comes_between_its_lines(self):
        node = vs.door_node(self)
        node.write("scrawl.ans", b"\x1b[1;33mKilroy was here.\r\n" * 20000)
        door = vs.CallerDoor(node)
        self.addCleanup(door.close)
        door.expect("Kilroy was here.")
        door.type_local(ALT_C)
        door.expect(HEADING)
        door.type_local(ESC)
        door.expect("Press any key...", timeout=30)
        chat = bytes(door.caller_bytes).index(HEADING.encode())
        self.assertIn(b"Kilroy was here.\r\n", bytes(door.caller_bytes[chat:]), "the title went on after the chat")
        opening = b"\x1b[0;0;37;40m\x1b[2J\x1b[1;1H\x1b[0;1;37;40m"
        self.assertTrue(bytes(door.caller_bytes[:chat]).endswith(b"Kilroy was here.\r\n" + opening), "at a line's end")

    def test_a_caller_without_ansi_chats_in_plain_lines_with_names(self):
        door = self.start(ansi="0")
        self.settle(door)
        caller_before = body(door.caller_screen)
        door.type_local(ALT_C)
        door.wait_until(lambda: HEADING in door.caller_screen.text(), what="the chat screen")
        for typed, say in ((door.type_local, "Hello"), (door.type_caller, "Hi"), (door.type_local, "Bye")):
            typed(say)
            door.wait_until(lambda: say in door.console.text() and say in door.caller_screen.text(), what=repr(say))
        door.wait_until(lambda: "Sysop: Bye" in door.console.text() and "Sysop: Bye" in door.caller_screen.text(),
                        what="the sysop's second line")
        self.assertEqual(body(door.caller_screen)[:5], [HEADING, "", "Sysop: Hello", "John Smith: Hi", "Sysop: Bye"])
        self.assertEqual(body(door.console)[:5], body(door.caller_screen)[:5])
        chat_start = door.caller_bytes.index(b"\x0c", door.mark)
        self.assertNotIn(b"\x1b", bytes(door.caller_bytes[chat_start:]))
        door.type_local(ALT_C)
        door.wait_until(lambda: HEADING not in door.console.text(), what="the chat's end")
        self.settle(door)
        self.assertEqual(body(door.caller_screen), caller_before)
        self.assertNotIn(b"\x1b", bytes(door.caller_bytes[chat_start:]))

    def test_a_90_second_chat_costs_the_caller_no_time(self):
        # Ten times as fast: 90 seconds of the door's clock in nine, across
        # the change of a minute.
        door = self.start(wrap=lambda argv: (["faketime", "-f", "@2024-03-07 12:00:10 x10"] + argv, {}))
        door.wait_until(lambda: time_left(door) == 59, what="the first minute charged")
        door.type_local(ALT_C)
        door.wait_console(HEADING)
        chatted = time.monotonic()
        while time.monotonic() - chatted < 9.5:
            door.pump(0.1)
            self.assertEqual(time_left(door), 59)
        door.type_local(ESC)
        door.wait_until(lambda: HEADING not in door.console.text(), what="the chat's end")
        self.assertEqual(time_left(door), 59)
        # The clock charges again from the next change of the minute on.
        door.wait_until(lambda: time_left(door) == 58, timeout=10, what="the next minute charged")

    def test_a_caller_who_hangs_up_in_a_chat_ends_the_door_with_1(self):
        door = self.start()
        door.type_local(ALT_C)
        door.expect(HEADING)
        door.hang_up()
        self.assertEqual(door.wait_exit(), 1)

    def test_up_and_down_give_and_take_a_minute_within_their_bounds(self):
        cases = [
            # minutes in the drop file, keys, minutes left shown (the start
            # charges one)
            (60, [UP, UP, KEYPAD_UP], 62),
            (60, [DOWN, DOWN, UP], 58),
            (2, [DOWN, DOWN], 1),
            (32767, [UP, UP], 32767),
        ]
        for minutes, keys, left in cases:
            with self.subTest(minutes=minutes, keys=keys):
                # A clock that starts early in its minute, at the real rate:
                # no change of minute charges one while the keys are counted.
                door = self.start(wrap=lambda argv: (["faketime", "-f", "@2024-03-07 12:00:05"] + argv, {}),
                                  minutes=minutes)
                door.wait_until(lambda: time_left(door) == minutes - 1, what="the first minute charged")
                for key in keys:
                    door.type_local(key)
                    door.pump(0.05)
                door.wait_until(lambda: time_left(door) == left, what="%d minutes left" % left)
                self.settle(door)
                self.assertEqual(time_left(door), left)
                self.assertNotIn(b"\x1b", bytes(door.caller_bytes[door.mark:]), "nothing to the caller")
                door.close()

    def test_alt_h_ends_the_visit_as_a_lost_carrier(self):
        node = vs.door_node(self)
        # The debug log is written beside the program: a copy in the node.
        program = node.file("scrawldoor")
        shutil.copy(harness.DOOR, program)
        door = vs.CallerDoor(node, argv=[program], env={"QV_DEBUG": "ON"})
        self.addCleanup(door.close)
        door.expect("Press any key...")
        door.type_caller(" ")
        door.expect(MENU)
        door.type_local(ALT_H)
        door.expect("The sysop has ended your visit.\r\n")
        self.assertEqual(door.wait_exit(), 1)
        self.assertIn("The sysop ended the visit (Alt-H)", node.read("DEBUG01.QVD").decode("cp437"))

    def test_a_page_rings_the_console_shows_the_caller_and_goes_back_to_the_menu(self):
        door = self.start()
        bells = door.console_bytes.count(b"\x07")
        door.type_caller("p")
        door.expect("Paging the sysop...")
        paged = time.monotonic()
        door.wait_until(lambda: door.console.row(24).strip() == "Page: John Smith", what="the page on the status line")
        door.wait_until(lambda: door.console_bytes.count(b"\x07") - bells == 3, what="three bells")
        door.expect(MENU, timeout=15)
        self.assertGreater(time.monotonic() - paged, 4)
        door.wait_until(lambda: "Page:" not in door.console.row(24), what="the page's end on the status line")
        # Once a minute: P is a key the menu ignores until then.
        door.type_caller("pe")
        door.expect(MENU)
        self.assertEqual(door.caller_bytes.count(b"Paging the sysop..."), 1)
        self.assertEqual(door.console_bytes.count(b"\x07") - bells, 3)


class RelayThatStopsWithTheDoor(harness.Program):
    """A BBS relaying the door's pseudo-terminal to the caller (its line on
    standard input and output) that stops reading the moment it sees the
    door gone, as WWIV's STDIO mode does: what the door wrote just before
    it ended never reaches the caller."""

    def pump(self, timeout=0.05):
        time.sleep(0.02)
        if self.process.poll() is not None:
            time.sleep(timeout)
            return
        super().pump(0)


class ThroughScrawlMonitor(unittest.TestCase):
    """The same keys from scrawl-monitor, attached to a door that has no
    terminal of its own, in a terminal of 80 x 25 (tmux)."""

    def test_help_page_chat_time_and_hang_up_from_the_monitor(self):
        node = vs.door_node(self)
        ours, theirs = socket.socketpair()
        # The clock from the start of a minute: no minute is charged meanwhile.
        argv, env = vs.faketime([harness.DOOR])
        env["FOSSIL_COM1"] = "fd:%d" % theirs.fileno()
        door = vs.VisitProgram(argv, node.path, env=env, console=False, extra_fds=[theirs.fileno()])
        theirs.close()
        door.attach(ours)
        self.addCleanup(door.close)
        door.expect("Press any key...")
        pane = vs.Tmux(" ".join([MONITOR, node.file("console.sock")]))
        self.addCleanup(pane.close)
        # The one-line help on attaching names each key --help gives but
        # F12, the one that shows it.
        keys = [k for k in monitor_keys() if k != "F12"]
        self.assertIn("Alt-C", keys)
        vs.wait_for(lambda: all(k in " ".join(pane.rows()[23:25]) for k in keys), "the keys %s on the help" % keys)
        self.assertTrue(pane.rows()[24].rstrip().endswith("Ctrl-] detach"), pane.text())
        door.type_caller(" ")
        door.expect(MENU)
        door.type_caller("p")
        door.expect("Paging the sysop...")
        pane.wait("Page: John Smith")
        pane.keys("M-c")
        door.expect(HEADING)
        pane.wait(HEADING)
        pane.type("Hello from afar")
        door.expect("Hello from afar")
        pane.keys("Escape")
        door.expect(MENU)
        pane.wait("Time : 59 Min")
        pane.keys("Up")
        pane.wait("Time : 60 Min")
        pane.keys("F12")
        pane.wait("Ctrl-] detach")
        pane.keys("M-h")
        door.expect("The sysop has ended your visit.\r\n")
        self.assertEqual(door.wait_exit(), 1)

    def test_alt_h_s_message_reaches_a_caller_whose_bbs_stops_relaying_when_the_door_ends(self):
        node = vs.door_node(self)
        door = RelayThatStopsWithTheDoor([harness.DOOR], node.path, env={"FOSSIL_COM1": "stdio"})
        self.addCleanup(door.close)
        door.wait_until(lambda: b"Press any key..." in door.console_bytes, what="the title")
        door.type_local(" ")
        door.wait_until(lambda: b"Your Choice?" in door.console_bytes, what="the menu")
        pane = vs.Tmux(" ".join([MONITOR, node.file("console.sock")]))
        self.addCleanup(pane.close)
        pane.wait("Your Choice?")
        pane.keys("M-h")
        self.assertEqual(door.wait_exit(), 1)
        self.assertIn(b"The sysop has ended your visit.\r\n", bytes(door.console_bytes))


if __name__ == "__main__":
    unittest.main()
