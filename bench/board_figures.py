# SPDX-License-Identifier: Apache-2.0
"""The board's figures: many nodes of one board at once, each a real door
on its own console and caller's line, all meeting on one shared wall.
What 1, 16, 64 and 256 nodes idle at the menu cost the machine together,
and how long a whole scripted visit takes with 64 nodes busy on the wall
against one node alone."""

import os
import resource
import selectors
import shutil
import statistics
import tempfile
import time

import door_figures
from door_figures import Figure, RawDoor, harness

IDLE_NODES = (1, 16, 64, 256)
BUSY_NODES = 64
MOST_PERCENT = 1.0  # of one core, for the largest board idle
MOST_MEMORY_MIB = 512
MOST_SLOWDOWN = 2.0  # a visit with the board busy, against one alone

MENU = b"Your Choice?\r\n"
TYPING = b"\x1b[0;1;37;40m"  # the line input's colour, sent once it waits


class Board:
    """A home with the one wall (`wall/scrawl.dat`) and a directory per node
    as the node wrapper lays them out: the screens, scrawl.cfg, the drop
    file, and scrawl.dat a symbolic link to the shared wall."""

    def __init__(self, nodes):
        self.home = tempfile.mkdtemp(prefix="scrawl-board-")
        os.mkdir(os.path.join(self.home, "wall"))
        open(os.path.join(self.home, "wall", "scrawl.dat"), "wb").close()
        self.nodes = [self.node(n) for n in range(1, nodes + 1)]

    def node(self, number):
        path = os.path.join(self.home, "nodes", "node%d" % number)
        os.makedirs(path)
        for name in ("scrawl.ans", "scrawl.asc", "scbkg.ans", "scbkg.asc"):
            shutil.copy(os.path.join(harness.DEMO_NODE, name), path)
        with open(os.path.join(path, "scrawl.cfg"), "wb") as f:
            f.write(harness.config_record("Sam Sysop", "Night Owl", 100, path, 255))
        with open(os.path.join(path, "DORINFO1.DEF"), "wb") as f:
            f.write(harness.dorinfo(bbs="Night Owl", caller=("CALLER", "NUMBER%d" % number)))
        os.symlink(os.path.join(self.home, "wall", "scrawl.dat"), os.path.join(path, "scrawl.dat"))
        return path

    def remove(self):
        shutil.rmtree(self.home, ignore_errors=True)


class Doors:
    """Doors read by one selector, so that a few hundred of them are served
    as one would be: every console drained, every caller's byte kept."""

    def __init__(self):
        self.selector = selectors.DefaultSelector()
        self.doors = []

    def start(self, node):
        door = RawDoor([harness.DOOR], node, caller=True)
        self.selector.register(door.master, selectors.EVENT_READ, (door, False))
        self.selector.register(door.caller, selectors.EVENT_READ, (door, True))
        self.doors.append(door)
        return door

    def pump(self, timeout):
        for key, _ in self.selector.select(timeout):
            door, caller = key.data
            try:
                data = door.caller.recv(door_figures.READ_SIZE) if caller else os.read(door.master, 1 << 16)
            except (BlockingIOError, InterruptedError):
                continue
            except OSError:
                data = b""
            if not data:
                self.selector.unregister(key.fileobj)
            elif caller:
                door.caller_bytes += data

    def close(self):
        for door in self.doors:
            door.close()
        self.selector.close()


def raise_file_limit(nodes):
    """A pseudo-terminal (both ends) and a socket a node."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    want = 4 * nodes + 64
    if soft < want:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(want, hard), hard))


def memory_kib(pid):
    """The process's share of the pages it maps (PSS: a page that n
    processes map counts 1/n in each), its own pages alone (private) and
    its resident set, in KiB."""
    fields = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and parts[2] == "kB":
                fields[parts[0].rstrip(":")] = int(parts[1])
    return (fields["Pss"], fields["Private_Clean"] + fields["Private_Dirty"], fields["Rss"])


def at_the_menu(doors, door, timeout=60):
    """Takes the door past its title to the menu."""
    end = time.monotonic() + timeout
    step = 0
    while time.monotonic() < end:
        if step == 0 and door_figures.TITLE_PROMPT in door.caller_bytes:
            door.type_caller("x")
            step = 1
        if step == 1 and MENU in door.caller_bytes:
            return
        doors.pump(0.05)
    raise AssertionError("a node never reached its menu")


def idle_board(nodes, seconds):
    """The processor share and memory of `nodes` doors idle at the menu:
    (percent of one core in all, schedstat; the same from clock ticks;
    wake-ups per second in all; MiB in all: PSS, private, resident)."""
    raise_file_limit(nodes)
    board = Board(nodes)
    doors = Doors()
    try:
        started = [doors.start(node) for node in board.nodes]
        for door in started:
            at_the_menu(doors, door)
        end = time.monotonic() + 1.0  # past the menu's drawing
        while time.monotonic() < end:
            doors.pump(0.1)
        samples = [door_figures.IdleSample(door.process.pid) for door in started]
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            doors.pump(0.1)
        for sample in samples:
            sample.finish()
        memory = [memory_kib(door.process.pid) for door in started]
        for door in started:
            if door.process.poll() is not None:
                raise AssertionError("a node ended while idle at its menu")
    finally:
        doors.close()
        board.remove()
    return (sum(s.sched_percent for s in samples), sum(s.stat_percent for s in samples),
            sum(s.wakes_per_second for s in samples), *(sum(m[i] for m in memory) / 1024.0 for i in range(3)))


def idle_nodes(seconds):
    """Each board size idle at the menu; the largest is held to the targets."""
    figures = []
    for nodes in IDLE_NODES:
        sched, stat, wakes, pss, private, rss = idle_board(nodes, seconds)
        load = os.getloadavg()[0]
        largest = nodes == IDLE_NODES[-1]
        figures.append(Figure(
            "%d node%s idle at the menu, one wall (%.0f s)" % (nodes, "" if nodes == 1 else "s", seconds),
            sched, "% of one core in all",
            "memory in all %.1f MiB (PSS), %.1f MiB private, %.1f MiB resident (shared pages once in each)"
            % (pss, private, rss),
            "< %.0f %% of a core and < %d MiB (PSS)" % (MOST_PERCENT, MOST_MEMORY_MIB) if largest
            else "(held at %d nodes)" % IDLE_NODES[-1],
            sched < MOST_PERCENT and pss < MOST_MEMORY_MIB if largest else True,
            "schedstat; from clock ticks %.3f %%; %.1f wake-ups/s in all; %.0f KiB a node (PSS), %.0f KiB private; "
            "load average %.1f" % (stat, wakes, 1024 * pss / nodes, 1024 * private / nodes, load), digits=3))
    return figures


# A whole visit -----------------------------------------------------------

def visit_script(number):
    """(what the caller waits for, what it types then) for a whole visit:
    the title, an entry written, the wall read, a text search that finds the
    node's own entry, and the goodbye."""
    mine = b"node %d was here" % number
    return [(door_figures.TITLE_PROMPT, b" "), (MENU, b"a"),
            (TYPING, b"Caller of " + mine + b" on the wall\r"), (TYPING, b"\r"),
            (b"keep this entry? (Y/N)", b"y"), (b"anonymous? (Y/N)", b"n"),
            (MENU, b"r"), (b"[A/s/?]\r\n", b"a"), (b"<Q> to quit:", b"q"),
            (MENU, b"r"), (b"[A/s/?]\r\n", b"s"), (b"(T)ext\r\n\r\n", b"t"),
            (b"Enter the text you want to find in entries:\r\n\r\n", mine + b"\r"),
            (mine.upper(), b""), (b"<Q> to quit:", b"q"), (MENU, b"q"), (b"Now returning to", None)]


class Visit:
    def __init__(self, doors, node, number):
        self.script = visit_script(number)
        self.step = 0
        self.mark = 0
        self.ended = None
        self.goodbye = None
        self.door = doors.start(node)

    def advance(self):
        """Types what the script says once its text arrived; True at the end."""
        if self.ended is not None:
            return True
        while self.step < len(self.script):
            wanted, keys = self.script[self.step]
            at = self.door.caller_bytes.find(wanted, self.mark)
            if at < 0:
                return False
            self.mark = at + len(wanted)
            self.step += 1
            if self.step == len(self.script):
                self.goodbye = time.monotonic()  # then the goodbye's second
            if keys:
                self.door.type_caller(keys)
        if self.door.process.poll() is None:
            return False
        if self.door.process.returncode != 0:
            raise AssertionError("a visit ended with exit code %d" % self.door.process.returncode)
        self.ended = time.monotonic()
        return True


def visits(nodes, timeout=300):
    """Seconds of each of `nodes` whole visits started at once, from the
    spawn to the door's end, and to the goodbye's text."""
    raise_file_limit(nodes)
    board = Board(nodes)
    doors = Doors()
    try:
        running = [Visit(doors, node, n) for n, node in enumerate(board.nodes, 1)]
        end = time.monotonic() + timeout
        while not all([visit.advance() for visit in running]):  # every visit advanced, each pass
            if time.monotonic() > end:
                raise AssertionError("visits did not end: steps %s" % [v.step for v in running])
            doors.pump(0.01)
        return ([visit.ended - visit.door.spawned for visit in running],
                [visit.goodbye - visit.door.spawned for visit in running])
    finally:
        doors.close()
        board.remove()


def busy_visit(rounds=3):
    """A whole visit with BUSY_NODES nodes visiting the one wall at once,
    against one node alone; alone and busy take turns."""
    alone, busy, loads = ([], []), ([], []), []
    for _ in range(rounds):
        for whole, part in ((alone, visits(1)), (busy, visits(BUSY_NODES)), (alone, visits(1))):
            whole[0].extend(part[0])
            whole[1].extend(part[1])
        loads.append(os.getloadavg()[0])
    alone_ms, busy_ms = (1000 * statistics.median(times[0]) for times in (alone, busy))
    alone_to_goodbye, busy_to_goodbye = (1000 * statistics.median(times[1]) for times in (alone, busy))
    return [Figure("a whole visit with %d nodes busy on one wall (median of %d visits)" % (BUSY_NODES, len(busy[0])),
                   busy_ms, "ms", "%.1f ms (one node alone, median of %d)" % (alone_ms, len(alone[0])),
                   "< %.0fx one alone" % MOST_SLOWDOWN, busy_ms < MOST_SLOWDOWN * alone_ms,
                   "%.2fx one alone; the slowest busy visit %.1f ms; to the goodbye's text, before its second: "
                   "%.1f ms against %.1f ms, %.2fx; load average %s"
                   % (busy_ms / alone_ms, 1000 * max(busy[0]), busy_to_goodbye, alone_to_goodbye,
                      busy_to_goodbye / alone_to_goodbye, "-".join("%.1f" % l for l in loads)), digits=1)]
