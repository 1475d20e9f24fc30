"""The host terminal seen from outside: the screen demo on a pseudo-terminal
(every way out gives the terminal back as it was found), without a terminal
(nothing shown), and under tmux (glyphs arrive as UTF-8, colours as SGR,
keys as BIOS codes)."""

import fcntl
import os
import resource
import select
import signal
import struct
import subprocess
import termios
import time
import unittest
import uuid

import pyte

BUILD = os.environ.get("SCRAWL_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
DEMO = os.path.join(BUILD, "tests", "screen_demo")
TIMEOUT = 10.0


def wait_until(predicate, what, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.02)
    raise AssertionError("timed out waiting for " + what)


class DemoOnPty:
    """The demo with a pseudo-terminal as its controlling terminal, as a
    sysop's shell would start it."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.mode_before = termios.tcgetattr(self.slave)
        self.output = b""
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)
        env = dict(os.environ, TERM="xterm")
        self.proc = subprocess.Popen(
            [DEMO], stdin=self.slave, stdout=self.slave, stderr=self.slave, env=env,
            start_new_session=True, preexec_fn=self._child_setup)

    @staticmethod
    def _child_setup():
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        # The fatal-signal case must not leave a core file behind.
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    def pump(self, wait=0.05):
        while select.select([self.master], [], [], wait)[0]:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            self.output += data
            self.stream.feed(data)

    def row(self, y):
        return self.screen.display[y].rstrip()

    def wait_for_row(self, y, text):
        def shown():
            self.pump()
            return self.row(y).startswith(text)
        wait_until(shown, "row %d to show %r (it shows %r)" % (y + 1, text, self.row(y)))

    def type(self, data):
        os.write(self.master, data)

    def wait_exit(self):
        code = self.proc.wait(timeout=TIMEOUT)
        self.pump(0.2)
        return code

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)
        os.close(self.slave)


class PtyTest(unittest.TestCase):
    def start(self):
        demo = DemoOnPty()
        self.addCleanup(demo.close)
        demo.wait_for_row(0, "\u2554\u2550")
        return demo

    def test_every_way_out_restores_the_terminal(self):
        ways = [
            ("return from main", lambda d: d.type(b"q"), 0),
            ("exit()", lambda d: d.type(b"x"), 7),
            ("Halt", lambda d: d.type(b"h"), 4),
            ("SIGTERM", lambda d: d.proc.send_signal(signal.SIGTERM), 128 + signal.SIGTERM),
            ("SIGINT", lambda d: d.proc.send_signal(signal.SIGINT), 128 + signal.SIGINT),
            ("SIGHUP, a hang-up", lambda d: d.proc.send_signal(signal.SIGHUP), 1),
            ("a fatal signal", lambda d: d.proc.send_signal(signal.SIGSEGV), -signal.SIGSEGV),
        ]
        for name, end, code in ways:
            with self.subTest(name):
                demo = self.start()
                raw = termios.tcgetattr(demo.slave)
                self.assertEqual(raw[3] & (termios.ECHO | termios.ICANON | termios.ISIG), 0)
                # The insert cursor first, so that its shape must be undone.
                demo.type(b"i")
                demo.wait_for_row(5, "Key: 1769")
                end(demo)
                self.assertEqual(demo.wait_exit(), code)

                self.assertEqual(termios.tcgetattr(demo.slave), demo.mode_before)
                self.assertFalse(demo.screen.cursor.hidden)
                out = demo.output
                self.assertGreater(out.rfind(b"\x1b[0 q"), out.rfind(b"\x1b[1 q"), "cursor shape reset")
                self.assertGreater(out.rfind(b"\x1b[0m"), out.rfind(b"\x1b[0;"), "colours reset")
                self.assertNotIn(b"\x1b[?1049h", out, "no alternate screen")
                # The picture stays, and the shell goes on below it.
                self.assertEqual(demo.row(1), "\u2551 Scrawlbox  \u2551")
                lowest = max(y for y in range(25) if demo.row(y))
                self.assertEqual((demo.screen.cursor.x, demo.screen.cursor.y), (0, lowest + 1))
                if code == 0:
                    self.assertEqual(demo.row(7), "Demo ended.")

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
                demo.type(data)
                demo.wait_for_row(5, "Key: " + code)
                demo.type(b"z")
                demo.wait_for_row(5, "Key: 2C7A")

    def test_second_paint_sends_only_what_changed(self):
        demo = self.start()
        demo.pump(0.2)
        demo.output = b""
        demo.type(b"z")
        demo.wait_for_row(5, "Key: 2C7A")
        demo.pump(0.2)
        self.assertNotIn("\u2554".encode(), demo.output)
        self.assertLess(len(demo.output), 80)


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
        self.tmux("new-session", "-d", "-s", "demo", "-x", "80", "-y", "25", DEMO)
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
        wait_until(lambda: self.tmux("display-message", "-p", "-t", "demo", "#{pane_dead}").strip() == "1",
                   "the demo to end")
        self.assertEqual(self.tmux("display-message", "-p", "-t", "demo", "#{pane_dead_status}").strip(), "0")


if __name__ == "__main__":
    unittest.main()
