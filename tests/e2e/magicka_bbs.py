# SPDX-License-Identifier: Apache-2.0
"""Magicka 0.10 as it starts a door of `stdio = true`, from what it was seen
doing: all three drop files written into BBSDIR/nodeN (lower-case names,
CR LF; DOOR32.SYS naming the caller's live socket), the door's command run
as `command NODE SOCKET` without a shell, on a pseudo-terminal of 80 x 24
on descriptors 0 and 1 (standard error stays Magicka's), with the caller's
socket left open in it all the same; and Magicka's relay between the two,
which takes LF and NUL out of what the caller types and doubles 255 on the
way to the caller."""

import fcntl
import os
import select
import socket
import struct
import subprocess
import termios
import time

import harness

SOFTWARE = "Magicka 0.10"


def crlf(lines):
    return ("\r\n".join(str(line) for line in lines) + "\r\n").encode("cp437")


def drop_files(node_dir, node, handle, name="Alice Cooper", minutes=45):
    """What Magicka writes for every door, whichever the door reads."""
    first, last = name.split(" ", 1)
    door32 = [2, handle, 38400, SOFTWARE, 1, name, first.lower(), 20, minutes, 1, node]
    # GAP's 52 lines: no BBS name, seconds left on 18, minutes on 19.
    door_sys = ["COM1:", 38400, 8, node, 38400, "Y", "Y", "Y", "Y", name, "Somewhere", "000-000-0000",
                "000-000-0000", "", 20, 1, "01/01/27", minutes * 60, minutes, "GR", 24, "N", "", "", "", "",
                "01/01/27", 1, "Y", 0, 0, 0, 0, 9999] + [""] * 18
    dorinfo = ["MAGICKA TEST BBS", "Sam", "Sysop", "COM1", "38400 BAUD,N,8,1", 0, first.upper(), last.upper(),
               "Somewhere", 1, 20, minutes]
    os.makedirs(node_dir, exist_ok=True)
    for file_name, lines in (("door32.sys", door32), ("door.sys", door_sys), ("dorinfo1.def", dorinfo)):
        with open(os.path.join(node_dir, file_name), "wb") as f:
            f.write(crlf(lines))


class MagickaDoor:
    """One door run by Magicka for a caller on a socket pair; `received` is
    what the caller got, `relayed` what Magicka's relay sent it."""

    def __init__(self, command, bbs_dir, node=1, env=None):
        self.caller, self.bbs_side = socket.socketpair()
        self.caller.setblocking(False)
        self.bbs_side.setblocking(False)
        drop_files(os.path.join(bbs_dir, "node%d" % node), node, self.bbs_side.fileno())
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        full_env = dict(os.environ, TERM="ansi")
        for key in ("FOSSIL_COM1", "QV_ERRORLOG", "QV_ERRORCOPY", "SCRAWL_HOME", "SCRAWL_DOOR"):
            full_env.pop(key, None)
        full_env.update(env or {})
        self.process = subprocess.Popen([command, str(node), str(self.bbs_side.fileno())], cwd=bbs_dir,
                                        env=full_env, stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                                        pass_fds=[self.bbs_side.fileno()], start_new_session=True,
                                        preexec_fn=harness.take_terminal)
        os.close(slave)
        self.received = bytearray()
        self.relayed = bytearray()
        self.pty_open = True

    def pump(self, timeout=0.05):
        fds = [self.bbs_side, self.caller] + ([self.master] if self.pty_open else [])
        ready, _, _ = select.select(fds, [], [], timeout)
        if self.master in ready:
            try:
                out = os.read(self.master, 65536).replace(b"\xff", b"\xff\xff")
            except OSError:
                out = b""
            if not out:
                self.pty_open = False
            self.bbs_side.sendall(out)
            self.relayed += out
        if self.bbs_side in ready:
            keys = self.bbs_side.recv(65536).replace(b"\n", b"").replace(b"\0", b"")
            if keys and self.pty_open:
                os.write(self.master, keys)
        if self.caller in ready:
            self.received += self.caller.recv(65536)

    def type_caller(self, text):
        self.caller.sendall(text.encode("cp437"))

    def wait_until(self, predicate, what, timeout=10):
        end = time.monotonic() + timeout
        while not predicate():
            if time.monotonic() > end:
                raise AssertionError("timed out waiting for %s; the caller got %r" % (what, bytes(self.received[-800:])))
            self.pump()

    def wait_exit(self, timeout=15):
        self.wait_until(lambda: self.process.poll() is not None, "the door's end", timeout)
        # What the door wrote last, as Magicka's relay reads it to the end.
        end = time.monotonic() + 0.5
        while time.monotonic() < end:
            self.pump()
        return self.process.returncode

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, 9)
            self.process.wait()
        self.process.stderr.close()
        os.close(self.master)
        self.caller.close()
        self.bbs_side.close()
