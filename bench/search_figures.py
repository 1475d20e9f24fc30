# SPDX-License-Identifier: Apache-2.0
"""The text search as the caller waits for it: from the Enter after the
search text to the found entry on the caller's line, drawing included, over
a 100,000-entry wall whose last entry is the only one that holds the text;
against the C program that reads the same file and raises every line's
letters, timed from its spawn to its end."""

import os
import statistics
import subprocess
import time

import door_figures
import visit_support
from door_figures import Figure, RawDoor, harness

ENTRIES = 100000
ERASED_EVERY = 10  # as the in-process benchmark's wall
NEEDLE = "LOOKED FOR"
MOST_TIMES = 2  # the C scan


def wall_bytes():
    """The in-process benchmark's wall, its last entry holding the needle."""
    lines = ["An entry was here, and says so at some length", "with a second line of graffiti on the wall"]
    plain, erased = (visit_support.record(lines, author, "3/7/94") for author in ("JOHN SMITH", "<KILL>"))
    records = [erased if i % ERASED_EVERY == 0 else plain for i in range(ENTRIES - 1)]
    records.append(visit_support.record(["The entry that is " + NEEDLE.lower(), "at the end of the wall"],
                                        "MARY JONES", "3/7/94"))
    return b"".join(records)


FOUND = b"at the end of the wall"
QUIT = b"<Q> to quit:"


def door_search(node):
    """Seconds from the Enter to the found entry's prompt on the caller's line."""
    with RawDoor([harness.DOOR], node.path, caller=True) as door:
        steps = [(door_figures.TITLE_PROMPT, b" "), (b"Your Choice?\r\n", b"r"), (b"[A/s/?]\r\n", b"s"),
                 (b"(T)ext\r\n\r\n", b"t"), (b"Enter the text you want to find in entries:\r\n\r\n", NEEDLE.encode())]
        mark = 0
        for wanted, keys in steps:
            mark = door.wait_for(wanted, mark) + len(wanted)
            door.type_caller(keys)
        mark = door.wait_for(NEEDLE.encode(), mark) + len(NEEDLE)  # its echo
        entered = time.monotonic()
        door.type_caller(b"\r")
        door.wait_for(FOUND, mark)
        at = door.wait_for(QUIT, mark)
        return door.arrived(at + len(QUIT) - 1) - entered


def reference_scan(path):
    started = time.monotonic()
    subprocess.run([door_figures.bench_path("search_reference"), path], check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - started


def search_end_to_end(runs=5):
    node = door_figures.node_dir()
    try:
        node.write("scrawl.dat", wall_bytes())
        wall = node.file("scrawl.dat")
        reference_scan(wall)  # the file in the page cache for both
        door, reference, loads = [], [], []
        for _ in range(runs):
            door.append(door_search(node))
            reference += [reference_scan(wall) for _ in range(3)]
            loads.append("%.1f" % os.getloadavg()[0])
    finally:
        node.remove()
    door_ms, reference_ms = 1000 * statistics.median(door), 1000 * statistics.median(reference)
    return Figure("text search of a 100,000-entry wall end to end, the Enter to the found entry on the line "
                  "(median of %d)" % runs, door_ms, "ms",
                  "%.1f ms (search_reference from its spawn to its end)" % reference_ms,
                  "<= %dx the reference" % MOST_TIMES, door_ms <= MOST_TIMES * reference_ms,
                  "%.2fx the reference; door %.1f-%.1f ms; load average %s"
                  % (door_ms / reference_ms, 1000 * min(door), 1000 * max(door), "-".join(loads)))
