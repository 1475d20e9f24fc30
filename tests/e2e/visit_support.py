# SPDX-License-Identifier: Apache-2.0
"""Whole visits to the door: a caller whose line the test controls (how much
it reads, how it hangs up), the caller's terminal as an ANSI-BBS terminal
shows it, a door clock that starts at a fixed moment, the wall read and
checked by its record layout, and the steps of a scripted visit."""

import atexit
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

import pyte

import harness

RECORD = 820
# Every run starts at the same moment, so that the bytes a caller receives
# (the date of a new entry, the minutes left) are the same in every run.
FAKE_START = "2024-03-07 12:00:00"
FAKE_DATE = "3/7/24"

# Two members of a BBS's group and the group, numbers no account needs to
# exist for: the tests of shared directories run one against the other.
BBS_GROUP = 64100
MEMBER_A, MEMBER_B = 64101, 64102


def require_root(test, what):
    """Fails the test, saying why, when the suite does not run as root."""
    if os.geteuid() != 0:
        test.fail("this test %s, which takes root to set up; run the suite as root (the CI does)" % what)


def share_with_group(path):
    """A directory as a BBS's group shares it: root's, the group's, set-group-ID, not sticky."""
    os.chown(path, 0, BBS_GROUP)
    os.chmod(path, 0o2775)


def as_member(uid):
    """The start of a command line that runs the rest as `uid`, a member of the group."""
    return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % uid, "--groups=%d" % BBS_GROUP]


def reachable_by_others(path):
    """Whether a user who owns none of the checkout (nobody, a group member)
    may enter every directory down to `path`: not so for a clone under a
    directory of mode 0700, such as root's home."""
    here = os.path.dirname(os.path.abspath(path))
    while True:
        if not os.stat(here).st_mode & 0o001:
            return False
        if here == "/":
            return True
        here = os.path.dirname(here)


_REACHABLE = {}


def reachable_copy(path):
    """`path` itself where other users reach it; otherwise a copy of it (a
    file, or a directory tree) in a directory of its own under the system's
    temporary directory, made once and removed when the tests end. What a
    test runs as another user is taken from here."""
    path = os.path.abspath(path)
    if reachable_by_others(path):
        return path
    if path not in _REACHABLE:
        place = tempfile.mkdtemp(prefix="scrawl-reachable-")
        atexit.register(shutil.rmtree, place, True)
        os.chmod(place, 0o755)
        copy = os.path.join(place, os.path.basename(path))
        if os.path.isdir(path):
            shutil.copytree(path, copy, symlinks=True)
        else:
            shutil.copy2(path, copy)
        print("note: %s is out of other users' reach (a directory above it is closed to them): their steps run %s"
              % (path, copy), file=sys.stderr)
        _REACHABLE[path] = copy
    return _REACHABLE[path]


def faketime(argv):
    """argv under faketime (Debian's faketime), and the environment it needs."""
    env = {"FAKETIME_DONT_FAKE_MONOTONIC": "1"}
    return ["faketime", FAKE_START] + list(argv), env


class _BbsStream(pyte.Stream):
    basic = dict(pyte.Stream.basic, **{"\x0c": "form_feed"})


class _BbsPyteScreen(pyte.Screen):
    """An ANSI-BBS terminal: form feed and ESC [2J clear the screen and home
    the cursor, as the PC's console driver does."""

    def form_feed(self):
        self.erase_in_display(2)

    def erase_in_display(self, how=0, *args, **kwargs):
        super().erase_in_display(how, *args, **kwargs)
        if how == 2:
            self.cursor_position()


class BbsScreen(harness.Screen):
    """What the caller's terminal shows: code page 437 bytes on an ANSI-BBS
    terminal of 80 x 25 (or `rows`)."""

    def __init__(self, rows=25):
        super().__init__(cp437=True)
        self.screen = _BbsPyteScreen(80, rows)
        self.stream = _BbsStream(self.screen)


class CallerEnd:
    """The caller's end of a socket pair. Reading stops at `limit` bytes, so
    that the door's output can be left standing in the line."""

    def __init__(self, sock):
        self.sock = sock
        self.sock.setblocking(False)
        self.limit = None
        self.taken = 0

    def fileno(self):
        return self.sock.fileno()

    def recv(self, size):
        if self.limit is not None:
            size = min(size, self.limit - self.taken)
            if size <= 0:
                return b""
        data = self.sock.recv(size)
        self.taken += len(data)
        return data

    def sendall(self, data):
        self.sock.sendall(data)

    def shutdown_sending(self):
        self.sock.shutdown(socket.SHUT_WR)

    def close(self):
        self.sock.close()


class VisitProgram(harness.Program):
    """A program on a pseudo-terminal console whose caller's line the test
    holds: `attach` gives it the caller's end of a connection."""

    def attach(self, sock):
        self.caller = CallerEnd(sock)
        self.caller_screen = BbsScreen()
        self.mark = 0

    def expect(self, text, timeout=10):
        """Waits for text the caller receives after what was already expected."""
        data = text.encode("cp437") if isinstance(text, str) else text
        self.wait_caller(data, timeout, self.mark)
        self.mark = self.caller_bytes.index(data, self.mark) + len(data)

    def since(self, start):
        return bytes(self.caller_bytes[start:]).decode("cp437")

    def hang_up(self, half=False):
        """Drops the line: closes it, or (half) only stops sending, so that
        whatever the door still sends can be seen."""
        if half:
            self.caller.shutdown_sending()
        else:
            self.caller.close()
            self.caller = None

    def read_to_end(self, timeout=10):
        """After a half hang-up: everything until the door closes the line."""
        end = time.monotonic() + timeout
        self.caller.limit = None
        while time.monotonic() < end:
            try:
                data = self.caller.sock.recv(65536)
            except BlockingIOError:
                self.pump(0.05)
                continue
            except ConnectionResetError:
                return
            if not data:
                return
            self.caller_bytes += data
            self.caller_screen.feed(data)
        raise AssertionError("the door kept the line open")


class CallerDoor(VisitProgram):
    """The door (or `argv`, a launcher of it) on a pseudo-terminal console
    with a caller on a socket pair, named in FOSSIL_COM1 unless
    `line_variable` is false (the launcher names it then; `sockets` is the
    pair it was told of).

    `send_buffer` shrinks the socket buffer on the door's side, so that a
    caller who stops reading stops the door's output within a few kilobytes.
    `wrap` runs the door under another program (faketime)."""

    def __init__(self, node, args=(), env=None, line_option="", send_buffer=None, wrap=None, argv=None,
                 sockets=None, line_variable=True):
        ours, theirs = sockets or socket.socketpair()
        if send_buffer:
            theirs.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, send_buffer)
        full_env = dict(env or {})
        if line_variable:
            full_env["FOSSIL_COM1"] = "fd:%d%s" % (theirs.fileno(), line_option)
        argv = list(argv or [harness.DOOR]) + list(args)
        if wrap:
            argv, wrap_env = wrap(argv)
            full_env.update(wrap_env)
        try:
            super().__init__(argv, node.path, env=full_env, extra_fds=[theirs.fileno()])
        finally:
            theirs.close()
        self.attach(ours)


def door_node(test=None, caller=True, **dorinfo):
    """A node directory for a visit, removed after the test when one is
    given: the screens, a scrawl.cfg (erasing from level 100, 50 entries
    kept) and, unless `caller` is false, a DORINFO1.DEF for a remote caller."""
    node = harness.NodeDir()
    if test:
        test.addCleanup(node.remove)
    node.write("scrawl.cfg", harness.config_record("Sam Sysop", "Test BBS", 100, "", 50))
    if caller:
        node.write("DORINFO1.DEF", harness.dorinfo(**dorinfo))
    return node


def write_entry(send, expect, text, anonymous=False, menu="Your Choice?", prompt="-> "):
    """Writes one entry from the main menu as a caller does: A, the text (a
    CR ends each line) and an empty line to end the entry, Y to keep it, N
    (Y when `anonymous`) to sign it; then waits for `menu`, unless None.
    `send` and `expect` are the caller's: a door's type_caller and expect,
    a telnet caller's send and expect, or the console's when the caller
    sits there."""
    send("a")
    expect(prompt)
    send(text + "\r\r")
    expect("(Y/N)")
    send("y")
    expect("anonymous? (Y/N)")
    send("y" if anonymous else "n")
    if menu is not None:
        expect(menu)


# The wall, by its record layout.

def pstring_value(raw, offset, capacity):
    length = min(raw[offset], capacity)
    return raw[offset + 1:offset + 1 + length].decode("cp437")


def record(lines, author, date):
    raw = b"".join(harness.pstring(line, 75) for line in (list(lines) + [""] * 10)[:10])
    raw += harness.pstring(author, 50) + harness.pstring(date, 8)
    assert len(raw) == RECORD
    return raw


def entries(data):
    """(lines without the empty ones, author, date) of every whole record."""
    out = []
    for start in range(0, len(data) - len(data) % RECORD, RECORD):
        raw = data[start:start + RECORD]
        lines = [pstring_value(raw, 76 * i, 75) for i in range(10)]
        out.append(([line for line in lines if line], pstring_value(raw, 760, 50), pstring_value(raw, 811, 8)))
    return out


DATE = re.compile(r"^\d{1,2}/\d{1,2}/\d\d$")


def record_faults(raw):
    """What is wrong with one record as the door writes them (empty: nothing)."""
    faults = []
    fields = [(76 * i, 75) for i in range(10)] + [(760, 50), (811, 8)]
    for offset, capacity in fields:
        if raw[offset] > capacity:
            faults.append("length %d at offset %d" % (raw[offset], offset))
    lines = [pstring_value(raw, 76 * i, 75) for i in range(10)]
    if not lines[0]:
        faults.append("empty first line")
    first_empty = lines.index("") if "" in lines else 10
    if any(lines[first_empty:]):
        faults.append("a line after an empty one")
    if not pstring_value(raw, 760, 50):
        faults.append("no author")
    if not DATE.match(pstring_value(raw, 811, 8)):
        faults.append("date %r" % pstring_value(raw, 811, 8))
    return faults


def wall_faults(data):
    """What is wrong with a wall file: its size, then each record."""
    if len(data) % RECORD:
        return ["size %d is not a whole number of records" % len(data)]
    faults = []
    for n in range(len(data) // RECORD):
        faults += ["record %d: %s" % (n + 1, f) for f in record_faults(data[n * RECORD:(n + 1) * RECORD])]
    return faults


# Launchers and helpers of the machine.

TOOLS = os.path.join(harness.REPO, "tools")


TELNET_NODE = os.path.join(TOOLS, "telnet-node")


def start_telnet_node(test, home, *options, stderr=subprocess.DEVNULL):
    """scrawl-telnet serving HOME on a free loopback port, stopped when the
    test ends; a port taken meanwhile is given up for another. Returns the
    port and the launcher's process."""
    for attempt in range(5):
        port = free_port()
        node = subprocess.Popen([TELNET_NODE, "--dir", home, "--door", harness.DOOR, *options, str(port)],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr,
                                start_new_session=True)
        wait_for(lambda: listening(port) or node.poll() is not None, "telnet-node to listen")
        if node.poll() is None:
            test.addCleanup(_stop_telnet_node, node)
            return port, node
        if node.stderr:
            node.stderr.close()
    test.fail("telnet-node did not start")


def _stop_telnet_node(node):
    os.killpg(node.pid, signal.SIGTERM)
    node.wait(timeout=10)
    if node.stderr:
        node.stderr.close()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    """True when something listens on 127.0.0.1:port (from /proc, so that
    no probe connection starts a door)."""
    wanted = "0100007F:%04X" % port
    with open("/proc/net/tcp") as f:
        for row in f.readlines()[1:]:
            fields = row.split()
            if fields[1] == wanted and fields[3] == "0A":
                return True
    return False


def wait_for(predicate, what, timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.02)
    if not predicate():
        raise AssertionError("timed out waiting for " + what)


class Tmux:
    """A terminal of 80 x 25 in a private tmux server, for the real telnet client."""

    def __init__(self, command):
        self.socket = "scrawl-visit-%d-%d" % (os.getpid(), int(time.monotonic() * 1000))
        self.env = {k: v for k, v in os.environ.items() if k != "TMUX"}
        self.env["LANG"] = "C.UTF-8"
        self.run("new-session", "-d", "-s", "visit", "-x", "80", "-y", "25", command)
        self.run("set-option", "-t", "visit", "remain-on-exit", "on")

    def run(self, *args):
        result = subprocess.run(["tmux", "-u", "-L", self.socket, "-f", "/dev/null", *args],
                                env=self.env, capture_output=True, timeout=10)
        if result.returncode != 0:
            raise AssertionError("tmux %s: %s" % (args[0], result.stderr.decode()))
        return result.stdout.decode("utf-8")

    def rows(self):
        return self.run("capture-pane", "-p", "-t", "visit").split("\n")[:25]

    def text(self):
        return "\n".join(self.rows())

    def keys(self, *keys):
        self.run("send-keys", "-t", "visit", *keys)

    def type(self, text):
        self.run("send-keys", "-t", "visit", "-l", text)

    def wait(self, text, timeout=10):
        try:
            wait_for(lambda: text in self.text(), repr(text), timeout)
        except AssertionError:
            raise AssertionError("timed out waiting for %r\n--- pane ---\n%s" % (text, self.text()))

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env, capture_output=True)


def have(*programs):
    return all(shutil.which(p) for p in programs)
