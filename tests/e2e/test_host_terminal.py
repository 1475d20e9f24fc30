# SPDX-License-Identifier: Apache-2.0
"""The host terminal seen from outside: the screen demo on a pseudo-terminal
(every way out gives the terminal back as it was found), without a terminal
(nothing shown), and under tmux (glyphs arrive as UTF-8, colours as SGR,
keys as BIOS codes)."""

import os
import resource
import signal
import subprocess
import tempfile
import termios
import time
import unittest
import uuid

from harness import BUILD, Program

DEMO = os.path.join(BUILD, "tests", "screen_demo")
TIMEOUT = 10.0
BOX_TOP = "\u2554" + "\u2550" * 12 + "\u2557"


def wait_until(predicate, what, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.02)
    raise AssertionError("timed out waiting for " + what)


class PtyTest(unittest.TestCase):
    def start(self):
        demo = Program([DEMO], tempfile.gettempdir())
        self.addCleanup(demo.close)
        demo.wait_console(BOX_TOP)
        return demo

    def show_key(self, demo, code):
        demo.wait_until(lambda: demo.console.row(6) == "Key: " + code, what="key " + code)

    def test_every_way_out_restores_the_terminal(self):
        ways = [
            ("return from main", lambda d: d.type_local(b"q"), 0),
            ("exit()", lambda d: d.type_local(b"x"), 7),
            ("Halt", lambda d: d.type_local(b"h"), 4),
            ("SIGTERM", lambda d: d.process.send_signal(signal.SIGTERM), 128 + signal.SIGTERM),
            ("SIGINT", lambda d: d.process.send_signal(signal.SIGINT), 128 + signal.SIGINT),
            ("SIGHUP, a hang-up", lambda d: d.process.send_signal(signal.SIGHUP), 1),
            ("a fatal signal", lambda d: d.process.send_signal(signal.SIGSEGV), -signal.SIGSEGV),
        ]
        # The fatal-signal case must not leave a core file behind.
        core = resource.getrlimit(resource.RLIMIT_CORE)
        resource.setrlimit(resource.RLIMIT_CORE, (0, core[1]))
        self.addCleanup(resource.setrlimit, resource.RLIMIT_CORE, core)
        for name, end, code in ways:
            with self.subTest(name):
                demo = self.start()
                raw = demo.terminal_mode()
                self.assertEqual(raw[3] & (termios.ECHO | termios.ICANON | termios.ISIG), 0)
                # The insert cursor first, so that its shape must be undone.
                demo.type_local(b"i")
                self.show_key(demo, "1769")
                end(demo)
                self.assertEqual(demo.wait_exit(), code)
                demo.pump(0.2)

                self.assertEqual(demo.terminal_mode(), demo.initial_mode)
                screen = demo.console.screen
                self.assertFalse(screen.cursor.hidden)
                out = bytes(demo.console_bytes)
                self.assertGreater(out.rfind(b"\x1b[0 q"), out.rfind(b"\x1b[1 q"), "cursor shape reset")
                self.assertGreater(out.rfind(b"\x1b[0m"), out.rfind(b"\x1b[0;"), "colours reset")
                self.assertNotIn(b"\x1b[?1049h", out, "no alternate screen")
                # The picture stays, and the shell goes on below it.
                self.assertEqual(demo.console.row(2), "\u2551 Scrawlbox  \u2551")
                lowest = max(n for n in range(1, 26) if demo.console.row(n))
                self.assertEqual((screen.cursor.x, screen.cursor.y), (0, lowest))
                if code == 0:
                    self.assertEqual(demo.console.row(8), "Demo ended.")

    def test_keys_arrive_as_bios_codes(self):
        keys = [
            (b"\x1bOP", "3B00"),
            (b"\x1b[21~", "4400"),
            (b"\x1bd", "2000"),
            (b"\x1b[A", "4800"),
            (b"\x7f", "0E08"),
            (b"\x08", "2308"),
            (b"\r", "1C0D"),
            (b"\xc3\xa9", "0082"),
            (b"\x1b", "011B"),  # alone: Esc once the wait runs out
        ]
        demo = self.start()
        for data, code in keys:
            with self.subTest(data=data):
                demo.type_local(data)
                self.show_key(demo, code)
                demo.type_local(b"z")
                self.show_key(demo, "2C7A")

    def test_second_paint_sends_only_what_changed(self):
        demo = self.start()
        demo.pump(0.2)
        before = len(demo.console_bytes)
        demo.type_local(b"z")
        self.show_key(demo, "2C7A")
        demo.pump(0.2)
        paint = bytes(demo.console_bytes[before:])
        self.assertNotIn("\u2554".encode(), paint)
        self.assertLess(len(paint), 80)


class NoTerminalTest(unittest.TestCase):
    def test_without_a_terminal_nothing_is_shown(self):
        proc = subprocess.Popen([DEMO], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, start_new_session=True)
        try:
            proc.stdin.write(b"q")  # no local keys without a terminal
            proc.stdin.flush()
            time.sleep(0.3)
            self.assertIsNone(proc.poll(), "a key arrived without a terminal")
            proc.send_signal(signal.SIGTERM)
            out, err = proc.communicate(timeout=TIMEOUT)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.assertEqual(proc.returncode, 128 + signal.SIGTERM)
        self.assertEqual(out, b"")
        self.assertEqual(err, b"")


class TmuxTest(unittest.TestCase):
    def setUp(self):
        self.socket = "scrawl-test-" + uuid.uuid4().hex[:8]
        self.env = {k: v for k, v in os.environ.items() if k != "TMUX"}
        self.env["LANG"] = "C.UTF-8"
        # Through a shell that reports the exit code: tmux itself may leave
        # an ended pane unreaped for a while.
        command = "'%s'; echo exit $?" % DEMO
        self.tmux("new-session", "-d", "-s", "demo", "-x", "80", "-y", "25", command)
        self.addCleanup(lambda: subprocess.run(["tmux", "-L", self.socket, "kill-server"],
                                               env=self.env, capture_output=True))
        self.tmux("set-option", "-t", "demo", "remain-on-exit", "on")

    def tmux(self, *args):
        result = subprocess.run(["tmux", "-u", "-L", self.socket, "-f", "/dev/null", *args],
                                env=self.env, capture_output=True, timeout=TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.decode("utf-8")

    def capture(self, *flags):
        return self.tmux("capture-pane", "-p", *flags, "-t", "demo")

    def wait_for(self, text):
        wait_until(lambda: text in self.capture(), repr(text))

    def test_glyphs_and_colours_arrive_as_utf8_and_sgr(self):
        self.wait_for("\u2554\u2550\u2550")
        lines = self.capture().splitlines()
        self.assertEqual(lines[0], "\u2554" + "\u2550" * 12 + "\u2557")
        self.assertEqual(lines[2], "\u255a" + "\u2550" * 12 + "\u255d")
        self.assertEqual(lines[3], "Cafe \u00e9 \u2591\u2592\u2593")
        coloured = self.capture("-e").splitlines()
        self.assertIn("\x1b[93m", coloured[0], "bright yellow")
        self.assertIn("\x1b[44m", coloured[0], "on blue")
        self.assertRegex(coloured[1], "\x1b\\[5m(\x1b\\[\\d+m)*Scrawlbox", "blinking")

    def test_keys_through_tmux(self):
        self.wait_for("\u2554")
        for key, code in [("F1", "3B00"), ("F10", "4400"), ("M-d", "2000"), ("Up", "4800"),
                          ("Home", "4700"), ("DC", "5300"), ("Escape", "011B")]:
            with self.subTest(key):
                self.tmux("send-keys", "-t", "demo", key)
                self.wait_for("Key: " + code)
                self.tmux("send-keys", "-t", "demo", "z")
                self.wait_for("Key: 2C7A")
        self.tmux("send-keys", "-t", "demo", "q")
        self.wait_for("Demo ended.")
        self.wait_for("exit 0")
        lines = self.capture().splitlines()
        self.assertEqual(lines.index("exit 0"), lines.index("Demo ended.") + 1,
                         "the shell goes on right below the picture")


if __name__ == "__main__":
    unittest.main()
