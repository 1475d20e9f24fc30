# SPDX-License-Identifier: Apache-2.0
"""The whole-door figures: each runs the real door the way a BBS does (the
sysop's console a pseudo-terminal, the caller on a socket pair) next to a
reference measured in the same run, and returns a Figure."""

import os
import select
import signal
import socket
import statistics
import subprocess
import sys
import time

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
import harness  # noqa: E402  (SCRAWL_BUILD_DIR is set by bench/run first)

MENU_START = b"\x1b[0;1;37;40mWelcome to the Scrawlbox"
TITLE_PROMPT = b"Press any key..."
LINE_115200 = 115200 / 10  # bytes per second: 8 data bits, a start and a stop bit
CLOCK_TICK = os.sysconf("SC_CLK_TCK")
READ_SIZE = 65536  # what the caller's side takes per read, door and cat alike


class Figure:
    def __init__(self, name, value, unit, reference, target, met, detail="", digits=2):
        self.name, self.value, self.unit, self.digits = name, value, unit, digits
        self.reference, self.target, self.met, self.detail = reference, target, met, detail

    def text(self):
        verdict = "met" if self.met else "MISSED"
        lines = [self.name,
                 "  %.*f %s   reference: %s   target: %s   %s" % (self.digits, self.value, self.unit, self.reference,
                                                                   self.target, verdict)]
        if self.detail:
            lines.append("  " + self.detail)
        return "\n".join(lines)


def bench_path(name):
    return os.path.join(harness.BUILD, "bench", name)


class RawDoor(harness.Program):
    """A program whose caller reads as fast as a socket allows: bytes are
    kept with the time each read ended, and no terminal emulator runs."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.arrivals = []  # (time, bytes received so far)

    def pump(self, timeout=0.05):
        fds = [fd for fd in (self.master, self.caller) if fd is not None]
        ready, _, _ = select.select(fds, [], [], timeout)
        for fd in ready:
            if fd is self.caller:
                try:
                    data = self.caller.recv(READ_SIZE)
                except (BlockingIOError, ConnectionResetError):
                    data = b""
                if data:
                    self.caller_bytes += data
                    self.arrivals.append((time.monotonic(), len(self.caller_bytes)))
            else:
                try:
                    os.read(self.master, 1 << 20)  # the console is drained, not rendered
                except OSError:
                    pass

    def arrived(self, offset):
        """When the byte at `offset` reached the caller."""
        for moment, total in self.arrivals:
            if total > offset:
                return moment
        raise AssertionError("byte %d never arrived" % offset)

    def wait_for(self, data, start=0, timeout=60):
        """Pumps until `data` arrived at or after `start`; its offset."""
        end = time.monotonic() + timeout
        searched = start
        while time.monotonic() < end:
            at = self.caller_bytes.find(data, searched)
            if at >= 0:
                return at
            searched = max(start, len(self.caller_bytes) - len(data))
            self.pump(0.05)
        raise AssertionError("timed out waiting for %r" % data)


def node_dir(port="COM1", title=None):
    node = harness.NodeDir()
    node.write("scrawl.cfg", harness.config_record("Sam Sysop", "Night Owl", 100, node.path, 255))
    node.write("DORINFO1.DEF", harness.dorinfo(bbs="Night Owl", port=port))
    if title is not None:
        node.write("scrawl.ans", title)
    return node


# Processor time ------------------------------------------------------------

def cpu_ticks(pid):
    """User and system time from /proc/<pid>/stat, in clock ticks."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime (fields 14 and 15)


def cpu_ns(pid):
    """Time on a processor from /proc/<pid>/schedstat, in nanoseconds."""
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0])


def status_field(pid, name):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(name + ":"):
                return int(line.split()[1])
    raise KeyError(name)


def wakeups(pid):
    return status_field(pid, "voluntary_ctxt_switches") + status_field(pid, "nonvoluntary_ctxt_switches")


class IdleSample:
    """Processor time and wake-ups of one process over the idle window."""

    def __init__(self, pid):
        self.pid = pid
        self.start = (time.monotonic(), cpu_ticks(pid), cpu_ns(pid), wakeups(pid))

    def finish(self):
        now = (time.monotonic(), cpu_ticks(self.pid), cpu_ns(self.pid), wakeups(self.pid))
        self.wall = now[0] - self.start[0]
        self.ticks = now[1] - self.start[1]
        self.stat_percent = 100.0 * self.ticks / CLOCK_TICK / self.wall
        self.sched_percent = 100.0 * (now[2] - self.start[2]) / 1e9 / self.wall
        self.wakes_per_second = (now[3] - self.start[3]) / self.wall


def read_line(line, count=None):
    """Reads a socket until `count` bytes or its end: (time, bytes so far)
    for each read."""
    arrivals, received = [], 0
    while count is None or received < count:
        chunk = line.recv(READ_SIZE)
        if not chunk:
            break
        received += len(chunk)
        arrivals.append((time.monotonic(), received))
    return arrivals


class LineAndConsole:
    """A socket pair and a pseudo-terminal for a reference program, given as
    the door gets them: the line by descriptor, the console as standard
    input, output and error."""

    def __init__(self):
        self.line, self.line_end = socket.socketpair()
        self.master, self.slave = os.openpty()

    def spawn(self, argv):
        # Spawned as the harness spawns the door, the console its controlling
        # terminal: the same work in the spawn on both sides.
        process = subprocess.Popen(argv + [str(self.line_end.fileno())], stdin=self.slave, stdout=self.slave,
                                   stderr=self.slave, pass_fds=[self.line_end.fileno()], start_new_session=True,
                                   preexec_fn=harness.take_terminal)
        self.line_end.close()
        return process

    def close(self):
        for end in (self.line, self.line_end):
            end.close()
        for fd in (self.master, self.slave):
            os.close(fd)


def idle_at_the_menu(seconds):
    """The door idle at its menu, locally and with a remote caller, and the
    idle reference, side by side for `seconds`."""
    local_node, remote_node = node_dir(port="COM0"), node_dir()
    programs = []
    reference_line = LineAndConsole()
    reference = None
    try:
        local = harness.door(local_node)
        programs.append(local)
        local.wait_console("Press any key...")
        local.type_local("x")
        local.wait_console("Your Choice?")

        remote = harness.door(remote_node, caller=True)
        programs.append(remote)
        remote.wait_caller(TITLE_PROMPT)
        remote.type_caller("x")
        remote.wait_caller(b"Your Choice?")

        reference = reference_line.spawn([bench_path("idle_reference")])
        time.sleep(0.5)  # past its start-up

        samples = [IdleSample(local.process.pid), IdleSample(remote.process.pid), IdleSample(reference.pid)]
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for program in programs:
                program.pump(0.1)  # the consoles keep their status lines
        for sample in samples:
            sample.finish()
    finally:
        if reference is not None:
            reference.kill()
            reference.wait()
        reference_line.close()
        for program in programs:
            program.close()
        local_node.remove()
        remote_node.remove()

    ref = samples[2]
    figures = []
    for sample, what in ((samples[0], "local"), (samples[1], "remote caller on a socket")):
        figures.append(Figure(
            "idle at the menu, %s (%.0f s)" % (what, sample.wall),
            sample.stat_percent, "% of one core",
            "%.4f %% (idle_reference)" % ref.stat_percent,
            "< 0.1 %", sample.stat_percent < 0.1,
            "%d clock ticks of 1/%d s; schedstat %.4f %% (reference %.4f %%); %.1f wake-ups/s (reference %.1f)"
            % (sample.ticks, CLOCK_TICK, sample.sched_percent, ref.sched_percent, sample.wakes_per_second,
               ref.wakes_per_second), digits=4))
    return figures


def idle_with_a_monitor(seconds):
    """The door at its menu without a terminal of its own, its screen offered
    on the console socket: for `seconds` with no monitor attached, then for
    `seconds` with scrawl-monitor attached on a pseudo-terminal."""
    node = node_dir()
    programs = []
    try:
        door = harness.Program([harness.DOOR], node.path, caller=True, console=False)
        programs.append(door)
        door.wait_caller(TITLE_PROMPT)
        door.type_caller("x")
        door.wait_caller(b"Your Choice?")
        door.wait_until(lambda: node.exists("console.sock"), what="the console socket")
        time.sleep(0.5)

        def idle(samples):
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                for program in programs:
                    program.pump(0.1)
            for sample in samples:
                sample.finish()

        alone = IdleSample(door.process.pid)
        idle([alone])
        monitor = harness.Program([os.path.join(harness.BUILD, "scrawl-monitor"), node.file("console.sock")],
                                  node.path)
        programs.append(monitor)
        monitor.wait_console("Your Choice?")
        time.sleep(0.5)
        watched, watching = IdleSample(door.process.pid), IdleSample(monitor.process.pid)
        idle([watched, watching])
    finally:
        for program in programs:
            program.close()
        node.remove()

    figures = []
    for sample, what in ((alone, "the door, no monitor attached"), (watched, "the door, a monitor attached"),
                         (watching, "scrawl-monitor, attached")):
        figures.append(Figure(
            "idle at the menu, screen on the console socket: %s (%.0f s)" % (what, sample.wall),
            sample.stat_percent, "% of one core", "the same door without a monitor" if sample is not alone
            else "the door on its console (the idle figure)", "< 0.1 %", sample.stat_percent < 0.1,
            "%d clock ticks of 1/%d s; schedstat %.4f %%; %.1f wake-ups/s"
            % (sample.ticks, CLOCK_TICK, sample.sched_percent, sample.wakes_per_second), digits=4))
    return figures


# Start-up ------------------------------------------------------------------

def reference_start(sent_file, count, program="bytes_reference_c"):
    """Seconds from the spawn of a bytes reference to its last byte."""
    line = LineAndConsole()
    try:
        started = time.monotonic()
        reference = line.spawn([bench_path(program), sent_file])
        read_line(line.line, count)
        elapsed = time.monotonic() - started
    finally:
        line.close()  # the hang-up ends it
    reference.wait()
    return elapsed


def first_menu_byte(runs):
    """Median time from the spawn to the menu's first byte on the caller's
    line, against a C program that writes the same bytes, each clock
    started once its console and line are built; beside it the older
    measure, the door's clock started before its harness objects and a C++
    reference. Door and references take turns, so that the machine's load
    falls on all alike."""
    node = node_dir()
    door_times, door_times_before_objects, c_times, cxx_times = [], [], [], []
    try:
        for run in range(runs + 1):
            started = time.monotonic()
            with RawDoor([harness.DOOR], node.path, caller=True) as door:
                door.type_caller("x")  # typed ahead: the title's prompt passes at once
                at = door.wait_for(MENU_START)
                arrived = door.arrived(at)
                spawned = door.spawned
                sent = bytes(door.caller_bytes[:at + 1])
            if run == 0:
                # The first run warms the caches and gives the bytes.
                node.write("first_menu.bytes", sent)
                continue
            door_times.append(arrived - spawned)
            door_times_before_objects.append(arrived - started)
            c_times.append(reference_start(node.file("first_menu.bytes"), len(sent)))
            cxx_times.append(reference_start(node.file("first_menu.bytes"), len(sent), "bytes_reference"))
    finally:
        node.remove()
    door_ms = 1000 * statistics.median(door_times)
    old_door_ms = 1000 * statistics.median(door_times_before_objects)
    c_ms = 1000 * statistics.median(c_times)
    cxx_ms = 1000 * statistics.median(cxx_times)
    return [
        Figure("start to the first menu byte (median of %d)" % runs, door_ms, "ms",
               "%.2f ms (bytes_reference_c, the same %d bytes)" % (c_ms, len(sent)),
               "<= 1.5x the reference", door_ms <= 1.5 * c_ms, "%.2fx the reference" % (door_ms / c_ms)),
        Figure("start to the first menu byte, the older measure (median of %d)" % runs, old_door_ms, "ms",
               "%.2f ms (bytes_reference, C++ with iostreams)" % cxx_ms,
               "<= 2x the reference", old_door_ms <= 2 * cxx_ms,
               "%.2fx the reference; the door's clock started before its harness objects" % (old_door_ms / cxx_ms)),
    ]


# Output throughput ---------------------------------------------------------

def mebibyte_of_ansi():
    """1 MiB of real ANSI art: a screen from the test data, its SAUCE cut
    off at the ^Z, repeated."""
    with open(os.path.join(harness.DATA, "ansi", "enigma-MATRIX.ANS"), "rb") as f:
        art = f.read()
    art = art[:art.index(b"\x1a")]
    return (art * ((1 << 20) // len(art) + 1))[:1 << 20]


def steady_rate(arrivals, end):
    """Bytes per second from the first read to the read that brought byte
    `end` - 1; what the first read brought is left out, since when it was
    sent is not known."""
    first_time, first_bytes = arrivals[0]
    for moment, total in arrivals:
        if total >= end:
            return (end - first_bytes) / (moment - first_time)
    raise AssertionError("byte %d never arrived" % (end - 1))


def title_throughput(runs):
    """ShowFile of a 1 MiB title screen to a socket caller, against cat of
    the same file into the same kind of socket and against a 115,200 bps
    line; the door and cat take turns."""
    node = node_dir(title=mebibyte_of_ansi())
    door_rates, cat_rates = [], []
    try:
        for _ in range(runs):
            with RawDoor([harness.DOOR], node.path, caller=True) as door:
                end = door.wait_for(TITLE_PROMPT) + len(TITLE_PROMPT)
                door_rates.append(steady_rate(door.arrivals, end))
            line, line_end = socket.socketpair()
            cat = subprocess.Popen(["cat", node.file("scrawl.ans")], stdout=line_end)
            line_end.close()
            arrivals = read_line(line)
            cat_rates.append(steady_rate(arrivals, arrivals[-1][1]))
            cat.wait()
            line.close()
    finally:
        node.remove()
    door_rate = statistics.median(door_rates)
    cat_rate = statistics.median(cat_rates)
    mb = 1e6
    return [
        Figure("ShowFile of a 1 MiB ANSI title, against cat (median of %d)" % runs, door_rate / mb, "MB/s",
               "%.1f MB/s (cat into a socket pair)" % (cat_rate / mb), ">= 25 % of cat",
               door_rate >= 0.25 * cat_rate, "%.1f %% of cat" % (100 * door_rate / cat_rate)),
        Figure("ShowFile of a 1 MiB ANSI title, against a 115,200 bps line", door_rate / LINE_115200, "x the line",
               "%.0f bytes/s (115,200 bps, 10 bits a byte)" % LINE_115200, ">= 100x",
               door_rate >= 100 * LINE_115200, digits=0),
    ]


# Memory --------------------------------------------------------------------

def reference_peak_kib(node, data):
    """The peak resident size of bytes_reference once it has sent `data`."""
    node.write("reference.bytes", data)
    line = LineAndConsole()
    reference = None
    try:
        reference = line.spawn([bench_path("bytes_reference"), node.file("reference.bytes")])
        read_line(line.line, len(data))
        return status_field(reference.pid, "VmHWM")
    finally:
        line.close()  # the hang-up ends it
        if reference is not None:
            reference.wait()


def visit_peak_memory():
    """VmHWM of a whole visit: the title, writing an entry, reading a wall
    longer than MaxEntries, the trim on Q; sampled in the goodbye's last
    second. Against the peak of a minimal C++ program."""
    node = node_dir()
    entry = (harness.pstring("Kilroy was here", 75) + harness.pstring("and here", 75)
             + harness.pstring("", 75) * 8 + harness.pstring("JOHN SMITH", 50) + harness.pstring("3/7/94", 8))
    node.write("scrawl.dat", entry * 300)
    try:
        with RawDoor([harness.DOOR], node.path, caller=True) as door:
            mark = 0

            def step(expect, keys=None):
                nonlocal mark
                data = expect.encode("cp437")
                mark = door.wait_for(data, mark) + len(data)
                if keys is not None:
                    door.type_caller(keys)

            step("Press any key...", "x")
            step("Your Choice?", "a")
            step("-> ", "Hello from the benchmark, with a first line long enough to wrap at the seventy-fifth column\r")
            step("-> ")  # the wrapped word's line
            step("-> ", "\r")
            step("Do you want to keep this entry? (Y/N)", "y")
            step("Would you like to remain anonymous? (Y/N)", "n")
            step("Your Choice?", "r")
            step("[A/s/?]", "a")
            for _ in range(301):
                step("<Q> to quit:", "\r")
            step("Press any key:", " ")
            step("Your Choice?", "q")
            step("Now returning to")
            door_kib = status_field(door.process.pid, "VmHWM")
            door_rss = status_field(door.process.pid, "VmRSS")
            door.wait_exit()
        reference_kib = reference_peak_kib(node, b"x" * 1670)
    finally:
        node.remove()
    return Figure("peak memory of a whole visit (VmHWM)", door_kib / 1024, "MiB",
                  "%.2f MiB (bytes_reference: a minimal C++ program)" % (reference_kib / 1024),
                  "< 4 MiB", door_kib < 4 * 1024, "VmRSS at the goodbye %.2f MiB" % (door_rss / 1024))


# System calls on a slow line -----------------------------------------------

class SysCalls:
    """`strace -c` attached to a running process: start() returns once it
    is attached, stop() detaches and returns {name: (calls, errors)} and the
    seconds counted."""

    def __init__(self, pid):
        self.pid = pid

    def start(self):
        self.out = os.path.join(os.environ.get("TMPDIR", "/tmp"), "scrawl-strace-%d" % self.pid)
        self.tracer = subprocess.Popen(["strace", "-c", "-f", "-o", self.out, "-p", str(self.pid)],
                                       stderr=subprocess.PIPE, text=True)
        while "attached" not in self.tracer.stderr.readline():
            if self.tracer.poll() is not None:
                raise RuntimeError("strace could not attach to %d" % self.pid)
        self.started = time.monotonic()

    def stop(self):
        self.tracer.send_signal(signal.SIGINT)
        self.tracer.wait()
        seconds = time.monotonic() - self.started
        counts = {}
        with open(self.out) as f:
            for line in f:
                fields = line.split()
                # % time, seconds, usecs/call, calls, [errors,] syscall
                if len(fields) in (5, 6) and fields[0][0].isdigit() and fields[-1] != "total":
                    counts[fields[-1]] = (int(fields[3]), int(fields[4]) if len(fields) == 6 else 0)
        os.remove(self.out)
        return counts, seconds


def per_second(counts, seconds):
    return sum(calls for calls, _ in counts.values()) / seconds


def busiest(counts, seconds, most=4):
    names = sorted(counts, key=lambda n: -counts[n][0])[:most]
    return ", ".join("%s %.1f" % (n, counts[n][0] / seconds) for n in names)


class PacedCaller:
    """The caller's end of a socket pair, read at 115,200 bps; the door's
    end has a kernel buffer of a few KiB, as a serial port's or a modem's,
    so that the door meets the line's pace rather than a local socket's
    200 KiB."""

    def __init__(self):
        self.line, self.door_end = socket.socketpair()
        self.door_end.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4096)
        self.line.setblocking(False)
        self.received = 0
        self.budget = 0.0
        self.last = time.monotonic()

    def handed_over(self):
        self.door_end.close()

    def pump(self, seconds=0.005):
        time.sleep(seconds)
        now = time.monotonic()
        self.budget = min(self.budget + (now - self.last) * LINE_115200, LINE_115200 / 10)
        self.last = now
        while self.budget >= 1:
            try:
                data = self.line.recv(int(self.budget))
            except BlockingIOError:
                return
            if not data:
                return
            self.received += len(data)
            self.budget -= len(data)

    def close(self):
        self.line.close()
        self.door_end.close()


def count_while_paced(pid, caller, seconds, pump=lambda: None):
    """System calls of `pid` over `seconds` while `caller` reads at the
    line's pace, once the first 16 KiB have arrived."""
    while caller.received < 16384:
        caller.pump()
        pump()
    calls = SysCalls(pid)
    calls.start()
    while time.monotonic() - calls.started < seconds:
        caller.pump()
        pump()
    return calls.stop()


def slow_line_calls(seconds):
    """System calls a second while a title goes out at 115,200 bps, against
    cat of the same file into the same line; then reads that poll did not
    announce while the door idles at its menu."""
    title = mebibyte_of_ansi()[:(seconds + 8) * int(LINE_115200)]
    node = node_dir(title=title)
    caller = PacedCaller()
    try:
        fd = caller.door_end.fileno()
        with harness.door(node, env={"FOSSIL_COM1": "fd:%d" % fd}, extra_fds=[fd]) as door:
            caller.handed_over()
            counts, window = count_while_paced(door.process.pid, caller, seconds, lambda: door.pump(0))
        caller.close()
        caller = PacedCaller()
        cat = subprocess.Popen(["cat", node.file("scrawl.ans")], stdout=caller.door_end)
        caller.handed_over()
        try:
            cat_counts, cat_window = count_while_paced(cat.pid, caller, seconds)
        finally:
            cat.kill()
            cat.wait()
    finally:
        caller.close()
        node.remove()
    rate = per_second(counts, window)
    figures = [Figure("system calls while a title goes out at 115,200 bps (%.0f s)" % window, rate, "calls/s",
                      "%.1f calls/s (cat of the same file into the same line)" % per_second(cat_counts, cat_window),
                      "<= 50 calls/s", rate <= 50,
                      "%.4f calls a byte; most: %s" % (rate / LINE_115200, busiest(counts, window)), digits=1)]

    node = node_dir()
    reference_line = LineAndConsole()
    reference = None
    try:
        with harness.door(node, caller=True) as door:
            door.wait_caller(TITLE_PROMPT)
            door.type_caller("x")
            door.wait_caller(b"Your Choice?")
            reference = reference_line.spawn([bench_path("idle_reference")])
            time.sleep(0.5)
            calls, reference_calls = SysCalls(door.process.pid), SysCalls(reference.pid)
            calls.start()
            reference_calls.start()
            while time.monotonic() - calls.started < seconds:
                door.pump(0.1)
            counts, window = calls.stop()
            reference_counts, reference_window = reference_calls.stop()
    finally:
        if reference is not None:
            reference.kill()
            reference.wait()
        reference_line.close()
        node.remove()
    blind = sum(counts.get(name, (0, 0))[1] for name in ("read", "recvfrom", "recvmsg"))
    figures.append(Figure("reads that poll did not announce, idle at the menu (%.0f s)" % window, blind, "reads",
                          "%.1f calls/s in all (idle_reference), the door %.1f calls/s"
                          % (per_second(reference_counts, reference_window), per_second(counts, window)),
                          "0", blind == 0, "most: %s" % busiest(counts, window), digits=0))
    return figures
