# SPDX-License-Identifier: Apache-2.0
"""Runs the real programs the way a BBS and its sysop do: the sysop's
console is a pseudo-terminal rendered by an independent terminal emulator
(pyte), the caller's line is one end of a socket pair handed to the door as
an inherited descriptor."""

import fcntl
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import termios
import time

import pyte

BUILD = os.environ.get("SCRAWL_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
DATA = os.environ.get("SCRAWL_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "data"))
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DOOR = os.path.join(BUILD, "scrawldoor")
EDITOR = os.path.join(BUILD, "scrawlcfg")
DEMO_NODE = os.path.join(REPO, "demo", "node1")

ESC = b"\x1b"


def pstring(text, capacity):
    raw = text.encode("cp437") if isinstance(text, str) else text
    raw = raw[:capacity]
    return bytes([len(raw)]) + raw + bytes(capacity - len(raw))


def config_record(sysop="", bbs="", level=0, drop_path="", max_entries=0, reserved=0):
    """The 172-byte scrawl.cfg record."""
    record = (pstring(sysop, 50) + pstring(bbs, 50) + struct.pack("<h", level) + bytes([reserved])
              + pstring(drop_path, 65) + bytes([max_entries]))
    assert len(record) == 172
    return record


def dorinfo(bbs="TEST BBS", sysop=("Sam", "Sysop"), port="COM1", baud="38400 BAUD,N,8,1",
            caller=("JOHN", "SMITH"), location="Springfield", ansi="1", security=100, minutes=60):
    """A DORINFO1.DEF as a BBS writes it, CR LF line ends."""
    lines = [bbs, sysop[0], sysop[1], port, baud, "0", caller[0], caller[1], location, ansi,
             str(security), str(minutes)]
    return ("\r\n".join(lines) + "\r\n").encode("cp437")


class NodeDir:
    """A temporary node directory, removed at the end of the test."""

    def __init__(self, screens=True):
        self.path = tempfile.mkdtemp(prefix="scrawl-node-")
        if screens:
            for name in ("scrawl.ans", "scrawl.asc", "scbkg.ans", "scbkg.asc"):
                shutil.copy(os.path.join(DEMO_NODE, name), self.path)

    def write(self, name, data):
        with open(os.path.join(self.path, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.path, name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(os.path.join(self.path, name))

    def file(self, name):
        return os.path.join(self.path, name)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.remove()


class Screen:
    """What a terminal shows, by an emulator that is not ours."""

    def __init__(self, cp437=False):
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.Stream(self.screen)
        self.cp437 = cp437
        self.decoder = None
        if not cp437:
            import codecs
            self.decoder = codecs.getincrementaldecoder("utf-8")("replace")

    def feed(self, data):
        text = data.decode("cp437") if self.cp437 else self.decoder.decode(data)
        self.stream.feed(text)

    def text(self):
        return "\n".join(self.screen.display)

    def row(self, n):
        """Row n (1-based), trailing blanks removed."""
        return self.screen.display[n - 1].rstrip()

    def cell(self, col, row):
        return self.screen.buffer[row - 1][col - 1]


def take_terminal():
    """In the child, after its setsid: its standard input becomes its
    controlling terminal, with its process group in the foreground, as a
    program started from a shell finds it."""
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class Program:
    """A program on a pseudo-terminal, optionally with a caller on a socket pair."""

    def __init__(self, argv, cwd, env=None, caller=False, line_option="", console=True, extra_fds=(),
                 own_terminal=True):
        self.console = Screen()
        self.console_bytes = bytearray()
        self.caller_bytes = bytearray()
        self.caller_screen = Screen(cp437=True)
        self.caller = None
        self.exit_code = None
        full_env = dict(os.environ)
        for key in ("FOSSIL_COM1", "FOSSIL_COM2", "FOSSIL_COM3", "FOSSIL_COM4", "OUTBUFF", "VIRUR", "QV_DEBUG"):
            full_env.pop(key, None)
        full_env["TERM"] = "xterm"
        pass_fds = list(extra_fds)
        child_end = None
        if caller:
            self.caller, child_end = socket.socketpair()
            self.caller.setblocking(False)
            pass_fds.append(child_end.fileno())
            full_env["FOSSIL_COM1"] = "fd:%d%s" % (child_end.fileno(), line_option)
        if env:
            full_env.update(env)
        self.master = None
        if console:
            self.master, slave = os.openpty()
            fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            self.initial_mode = termios.tcgetattr(slave)
            stdio = dict(stdin=slave, stdout=slave, stderr=slave)
        else:
            slave = None
            stdio = dict(stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.spawned = time.monotonic()  # what a start-up is timed from, once the objects above are built
        # own_terminal=False: the terminal is one the program only inherited.
        preexec = take_terminal if console and own_terminal else None
        self.process = subprocess.Popen(argv, cwd=cwd, env=full_env, pass_fds=pass_fds,
                                        start_new_session=True, preexec_fn=preexec, **stdio)
        self.faketime = os.path.basename(argv[0]) == "faketime"
        self.slave = slave
        if child_end is not None:
            child_end.close()

    # Reading what the programs wrote.
    def pump(self, timeout=0.05):
        """Reads whatever the console and the caller's line have, waiting at most `timeout`."""
        fds = []
        if self.master is not None:
            fds.append(self.master)
        if self.caller is not None:
            fds.append(self.caller)
        if not fds:
            time.sleep(timeout)
            return
        ready, _, _ = select.select(fds, [], [], timeout)
        for fd in ready:
            if fd is self.caller:
                try:
                    data = self.caller.recv(65536)
                except (BlockingIOError, ConnectionResetError):
                    data = b""
                if data:
                    self.caller_bytes += data
                    self.caller_screen.feed(data)
            else:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    data = b""
                if data:
                    self.console_bytes += data
                    self.console.feed(data)

    def wait_until(self, predicate, timeout=10, what="condition"):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if predicate():
                return
            self.pump(0.05)
            if self.process.poll() is not None:
                self.pump(0.05)
                if predicate():
                    return
        if predicate():
            return
        raise AssertionError("timed out waiting for %s\n--- console ---\n%s\n--- caller ---\n%r"
                             % (what, self.console.text(), bytes(self.caller_bytes[-2000:])))

    def wait_console(self, text, timeout=10):
        self.wait_until(lambda: text in self.console.text(), timeout, "console to show %r" % text)

    def wait_caller(self, data, timeout=10, start=0):
        if isinstance(data, str):
            data = data.encode("cp437")
        self.wait_until(lambda: data in self.caller_bytes[start:], timeout, "caller to receive %r" % data)

    # Typing.
    def type_local(self, data):
        if isinstance(data, str):
            data = data.encode()
        os.write(self.master, data)

    def type_caller(self, data):
        if isinstance(data, str):
            data = data.encode("cp437")
        self.caller.sendall(data)

    def hang_up(self):
        self.caller.close()
        self.caller = None

    # The end.
    def wait_exit(self, timeout=15):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.pump(0.05)
            code = self.process.poll()
            if code is not None:
                self.pump(0.05)
                self.exit_code = code
                return code
        raise AssertionError("program did not end\n--- console ---\n" + self.console.text())

    def terminal_mode(self):
        return termios.tcgetattr(self.slave)

    def close(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
            if self.faketime:
                # A killed faketime leaves its semaphore and shared memory,
                # and the next faketime given the same pid cannot start.
                for name in ("faketime_shm_%d", "sem.faketime_sem_%d"):
                    try:
                        os.remove(os.path.join("/dev/shm", name % self.process.pid))
                    except OSError:
                        pass
        for pipe in (self.process.stdout, self.process.stderr):
            if pipe is not None:
                pipe.close()
        for fd in (self.master, self.slave):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
        self.master = self.slave = None
        if self.caller is not None:
            self.caller.close()
            self.caller = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def door(node, args=(), **kwargs):
    return Program([DOOR] + list(args), node.path, **kwargs)


def editor(node, **kwargs):
    return Program([EDITOR], node.path, **kwargs)
