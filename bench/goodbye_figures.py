# SPDX-License-Identifier: Apache-2.0
"""The caller's wait from Q to the goodbye: the door's trim of a wall of
1,000, 100,000 and 1,000,000 entries (written and on the disk before the
visit, MaxEntries 255, so that every trim replaces the file), from the Q
sent on the caller's line to the goodbye's first line on it. Against the
floor the trim cannot go below, goodbye_reference on the same kind of line,
timed the same way: the kept records written into a file beside the wall,
synced, renamed over it and the directory synced, the goodbye sent, with
the old wall held open until then as the door holds it."""

import os
import statistics
import time

import door_figures
import visit_support
from door_figures import Figure, RawDoor, harness

SIZES = (1000, 100000, 1000000)
KEEP = 255
MOST_TIMES = 1.5
GOODBYE = b"Thanks for checking out the Scrawlbox!"


def write_wall(path, entries):
    """Every record written out and synced: the blocks a replaced wall frees."""
    plain = visit_support.record(["An entry was here, and says so at some length"], "JOHN SMITH", "3/7/94")
    chunk = plain * 1000
    with open(path, "wb") as wall:
        for _ in range(entries // 1000):
            wall.write(chunk)
        wall.write(plain * (entries % 1000))
        wall.flush()
        os.fsync(wall.fileno())
    os.sync()


def door_goodbye(node, entries):
    """Seconds from the Q to the goodbye's first line on the caller's line."""
    write_wall(node.file("scrawl.dat"), entries)
    with RawDoor([harness.DOOR], node.path, caller=True) as door:
        mark = door.wait_for(door_figures.TITLE_PROMPT) + len(door_figures.TITLE_PROMPT)
        door.type_caller(b" ")
        mark = door.wait_for(b"Your Choice?", mark) + len(b"Your Choice?")
        time.sleep(0.2)  # the menu's last bytes read before the Q
        door.pump(0.05)
        sent = time.monotonic()
        door.type_caller(b"q")
        at = door.wait_for(GOODBYE, mark)
        waited = door.arrived(at + len(GOODBYE) - 1) - sent
        door.wait_exit()
    if os.path.getsize(node.file("scrawl.dat")) != KEEP * visit_support.RECORD:
        raise AssertionError("the trim kept %d bytes" % os.path.getsize(node.file("scrawl.dat")))
    return waited


def floor(node, entries):
    """goodbye_reference on the same kind of line, timed as the door is."""
    write_wall(node.file("scrawl.dat"), entries)
    line = door_figures.LineAndConsole()
    try:
        reference = line.spawn([door_figures.bench_path("goodbye_reference"), node.file("scrawl.dat"),
                                node.file("scrawl.tmp"), node.path, str(KEEP), GOODBYE.decode()])
        time.sleep(0.2)  # waiting for its Q, the wall open, as the door at its menu
        sent = time.monotonic()
        line.line.sendall(b"q")
        received = b""
        while GOODBYE not in received:
            chunk = line.line.recv(door_figures.READ_SIZE)
            if not chunk:
                raise AssertionError("goodbye_reference ended before its goodbye")
            received += chunk
        waited = time.monotonic() - sent
        if reference.wait() != 0:
            raise AssertionError("goodbye_reference failed")
        return waited
    finally:
        line.close()


def q_to_goodbye(runs=5):
    figures = []
    for entries in SIZES:
        node = door_figures.node_dir()
        try:
            door, reference, loads = [], [], []
            for _ in range(runs):
                door.append(door_goodbye(node, entries))
                reference.append(floor(node, entries))
                loads.append("%.1f" % os.getloadavg()[0])
        finally:
            node.remove()
        door_ms, floor_ms = 1000 * statistics.median(door), 1000 * statistics.median(reference)
        figures.append(Figure(
            "Q to the goodbye on a wall of %s entries (median of %d)" % ("{:,}".format(entries), runs), door_ms, "ms",
            "%.2f ms (goodbye_reference: the kept records written beside, synced, renamed, the directory "
            "synced, the goodbye sent)" % floor_ms,
            "<= %.1fx the floor" % MOST_TIMES, door_ms <= MOST_TIMES * floor_ms,
            "%.2fx the floor; door %.2f-%.2f ms; load average %s"
            % (door_ms / floor_ms, 1000 * min(door), 1000 * max(door), "-".join(loads))))
    return figures
