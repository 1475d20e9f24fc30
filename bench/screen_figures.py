# SPDX-License-Identifier: Apache-2.0
"""The screen figures: ShowFile of a large ANSI title against an
independent terminal library interpreting the same file (the door does that
work and sends the bytes too), and the instructions it costs per byte,
counted exactly by callgrind."""

import glob
import os
import re
import shutil
import statistics
import subprocess
import tempfile

import door_figures
from door_figures import Figure, RawDoor, harness

VTERM_FACTOR = 4  # the door's rate against libvterm's interpretation
MOST_INSTRUCTIONS = 30  # per byte of a title, about what four times libvterm's rate takes


def screens():
    """Every fixture screen, its SAUCE cut off at the ^Z."""
    art = []
    for path in sorted(glob.glob(os.path.join(harness.DATA, "ansi", "*"))):
        with open(path, "rb") as f:
            data = f.read()
        end = data.find(b"\x1a")
        art.append(data if end < 0 else data[:end])
    return art


def mix_of_screens(size=4 << 20):
    """All fixture screens one after the other, repeated to `size` bytes."""
    round_ = b"".join(screens())
    return (round_ * (size // len(round_) + 1))[:size]


TITLES = (("the 1 MiB fixture art", door_figures.mebibyte_of_ansi),
          ("a 4 MiB mix of all fixture screens", mix_of_screens))


def door_rate(node):
    """Bytes per second of one ShowFile of the node's title to a socket caller."""
    with RawDoor([harness.DOOR], node.path, caller=True) as door:
        end = door.wait_for(door_figures.TITLE_PROMPT) + len(door_figures.TITLE_PROMPT)
        return door_figures.steady_rate(door.arrivals, end)


def vterm_rates(path, size, rounds):
    """libvterm's interpretation rates of the file, one a round."""
    out = subprocess.run([door_figures.bench_path("vterm_reference"), path, str(rounds)], check=True,
                         capture_output=True, text=True).stdout
    return [size / float(seconds) for seconds in out.split()]


def against_vterm(runs):
    """ShowFile of each title against libvterm, door and reference taking turns."""
    figures = []
    for what, make in TITLES:
        title = make()
        node = door_figures.node_dir(title=title)
        door_rates, vterm = [], []
        try:
            for _ in range(runs):
                door_rates.append(door_rate(node))
                vterm += vterm_rates(node.file("scrawl.ans"), len(title), 3)
        finally:
            node.remove()
        door_mb = statistics.median(door_rates) / 1e6
        vterm_mb = statistics.median(vterm) / 1e6
        figures.append(Figure("ShowFile of %s, against libvterm (median of %d)" % (what, runs), door_mb, "MB/s",
                              "%.1f MB/s (libvterm interpreting the file into 80 x 25)" % vterm_mb,
                              ">= %dx libvterm" % VTERM_FACTOR, door_mb >= VTERM_FACTOR * vterm_mb,
                              "%.2fx libvterm; door %.1f-%.1f MB/s" % (door_mb / vterm_mb, min(door_rates) / 1e6,
                                                                     max(door_rates) / 1e6)))
    return figures


def showfile_instructions(node, size):
    """Instructions inside ShowFile for the node's title, per byte."""
    scratch = tempfile.mkdtemp(prefix="scrawl-callgrind-")
    out = os.path.join(scratch, "door.cg")
    argv = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, "--toggle-collect=ShowFile*",
            harness.DOOR]
    try:
        with RawDoor(argv, node.path, caller=True) as door:
            door.wait_for(door_figures.TITLE_PROMPT, timeout=600)
            # The caller's hang-up ends the door, which then writes its counts.
            door.caller.close()
            door.caller = None
            door.wait_exit(timeout=120)
        with open(out) as f:
            total = re.search(r"^(?:totals|summary): (\d+)", f.read(), re.M)
        return int(total.group(1)) / size
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def instructions_per_byte():
    """Instructions per byte of each title inside ShowFile (callgrind, exact)."""
    if shutil.which("valgrind") is None:
        return [Figure("instructions per byte of a title", float("nan"), "", "not measured",
                       "<= %d" % MOST_INSTRUCTIONS, False, "valgrind is not installed (apt-get install valgrind)")]
    figures = []
    for what, make in TITLES:
        title = make()
        node = door_figures.node_dir(title=title)
        try:
            per_byte = showfile_instructions(node, len(title))
        finally:
            node.remove()
        figures.append(Figure("instructions per byte of ShowFile, %s" % what, per_byte, "per byte",
                              "callgrind, exact; %d bytes" % len(title), "<= %d" % MOST_INSTRUCTIONS,
                              per_byte <= MOST_INSTRUCTIONS, digits=1))
    return figures
