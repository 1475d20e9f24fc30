# SPDX-License-Identifier: Apache-2.0
"""Faults during a visit, through the real door: the caller's line dropped at
random moments, and the disk filling up while an entry is written or the
wall is tidied."""

import concurrent.futures
import os
import random
import shutil
import subprocess
import tempfile
import traceback
import unittest

import harness
import visit_support as vs

# The colour the line input switches to after its prompt; the door waits
# for the caller's typing once it is sent.
TYPING = "\x1b[0;1;37;40m"
NEW_LINES = ["A wall needs words, and these are mine", "second line"]

# A visit that touches every screen: (what the caller waits for, what the
# caller then types). Each text is the door's last output before it waits.
VISIT = [
    ("Press any key...", " "),
    ("Your Choice?\r\n", "a"),
    ("-> " + TYPING, NEW_LINES[0] + "\r"),
    ("-> " + TYPING, NEW_LINES[1] + "\r"),
    ("-> " + TYPING, "\r"),
    ("Do you want to keep this entry? (Y/N)", "y"),
    ("Would you like to remain anonymous? (Y/N)", "n"),
    ("Your Choice?\r\n", "r"),
    ("[A/s/?]\r\n", "a"),
    ("<Q> to quit:", "\r"),
    ("<Q> to quit:", "e"),
    # Enter held down: the rest of the wall goes out in one burst.
    ("<Q> to quit:", "\r" * 11),
    ("That's it!  Press any key:", " "),
    ("Your Choice?\r\n", "r"),
    ("[A/s/?]\r\n", "s"),
    ("(T)ext\r\n\r\n", "t"),
    ("Enter the text you want to find in entries:\r\n\r\n", "words\r"),
    ("<Q> to quit:", "q"),
    ("Your Choice?\r\n", None),
]
SIGNED = 6   # the step whose key stores the new entry
ERASE = 10   # the step whose key erases entry 2

SEED_WALL = [(["seed entry %d" % n, "its second line"], "MARY JONES", "12/31/93") for n in range(1, 13)]
POINTS = 20


class HangUp:
    """Where the caller drops the line: at the prompt of a step, after the
    first `keys` characters of a step's typing, or once `received` bytes of
    the door's output have been read."""

    def __init__(self, kind, step=None, keys=None, received=None, half=False):
        self.kind, self.step, self.keys, self.received, self.half = kind, step, keys, received, half

    def __repr__(self):
        where = {"prompt": "at the prompt of step %s" % self.step,
                 "keys": "after %s keys of step %s" % (self.keys, self.step),
                 "output": "after %s bytes of output" % self.received}[self.kind]
        return "%s (%s)" % (where, "stops sending" if self.half else "closes")


def random_points(seed, output_length):
    """POINTS hang-ups, a third of each kind, from a seeded generator."""
    rng = random.Random(seed)
    typed = [i for i, (_, keys) in enumerate(VISIT) if keys]
    kinds = (["prompt", "keys", "output"] * POINTS)[:POINTS]
    rng.shuffle(kinds)
    points = []
    for kind in kinds:
        half = rng.random() < 0.5
        if kind == "prompt":
            points.append(HangUp(kind, step=rng.randrange(len(VISIT)), half=half))
        elif kind == "keys":
            step = rng.choice(typed)
            points.append(HangUp(kind, step=step, keys=rng.randint(1, len(VISIT[step][1])), half=half))
        else:
            points.append(HangUp(kind, received=rng.randrange(1, output_length), half=half))
    return points


class Node:
    def __init__(self):
        self.dir = vs.door_node()
        self.dir.write("scrawl.dat", b"".join(vs.record(*entry) for entry in SEED_WALL))

    def door(self):
        # A small socket buffer, so that a caller who stops reading leaves
        # the door in the middle of its output.
        return vs.CallerDoor(self.dir, wrap=vs.faketime, send_buffer=4096)


def play(door, point=None):
    """Plays the visit up to the hang-up; the steps whose keys were all sent."""
    sent = set()
    if point and point.kind == "output":
        door.caller.limit = point.received
    for i, (text, keys) in enumerate(VISIT):
        if point and point.kind == "output":
            data = text.encode("cp437")
            door.wait_until(lambda: data in door.caller_bytes[door.mark:] or door.caller.taken >= point.received,
                            what="%r or byte %d" % (text, point.received))
            if data not in door.caller_bytes[door.mark:]:
                break
        door.expect(text)
        if point and point.kind == "prompt" and point.step == i:
            break
        if keys is None:
            break
        if point and point.kind == "keys" and point.step == i:
            door.type_caller(keys[:point.keys])
            if point.keys == len(keys):
                sent.add(i)
            break
        door.type_caller(keys)
        sent.add(i)
    return sent


def reference_visit():
    """The visit without a fault: every byte the caller receives up to its
    last prompt."""
    node = Node()
    try:
        with node.door() as door:
            play(door)
            received = bytes(door.caller_bytes)
            door.type_caller("q")
            door.expect("Now returning to TEST BBS")
            assert door.wait_exit() == 0
            return received
    finally:
        node.dir.remove()


def visit_with_hang_up(point):
    """One visit dropped at `point`: what the door did, for the checks."""
    try:
        return dropped_visit(point)
    except Exception:  # reported with its point, after the others have run
        return dict(error=traceback.format_exc())


def dropped_visit(point):
    node = Node()
    try:
        with node.door() as door:
            sent = play(door, point)
            at_hang_up = len(door.caller_bytes)
            door.hang_up(half=point.half)
            if point.half:
                door.read_to_end()
            code = door.wait_exit()
            return dict(code=code, sent=sent, at_hang_up=at_hang_up, received=bytes(door.caller_bytes),
                        wall=node.dir.read("scrawl.dat"), temp_left=node.dir.exists("scrawl.tmp"),
                        console=door.console.text())
    finally:
        node.dir.remove()


class CarrierLost(unittest.TestCase):
    def test_carrier_lost_at_random_moments_of_a_visit(self):
        seed = int(os.environ.get("SCRAWL_FAULT_SEED", "1994"))
        reference = reference_visit()
        points = random_points(seed, len(reference))

        seed_records = [vs.record(*entry) for entry in SEED_WALL]
        erased = list(seed_records)
        # Erasing marks the author in place: the bytes after the mark stay.
        erased[1] = erased[1][:760] + b"\x06<KILL>" + erased[1][767:]
        new_entry = vs.record(NEW_LINES, "John Smith", vs.FAKE_DATE)

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(visit_with_hang_up, points))
        for point, result in zip(points, results):
            with self.subTest(seed=seed, point=point):
                self.assertNotIn("error", result, result.get("error"))
                self.assertEqual(result["code"], 1, result["console"])
                received = result["received"]
                if point.half:
                    # Whatever came after the hang-up was already on its way:
                    # the visit as it would have gone on, never anything else.
                    self.assertEqual(received, reference[:len(received)], "bytes the visit never sends")
                    if point.kind == "prompt":
                        self.assertEqual(len(received), result["at_hang_up"], "sent after a hang-up at a prompt")
                wall = result["wall"]
                self.assertEqual(vs.wall_faults(wall), [])
                walls = set()
                for base in ([seed_records, erased] if ERASE in result["sent"] else [seed_records]):
                    walls.add(b"".join(base))
                    if SIGNED in result["sent"]:
                        walls.add(b"".join(base) + new_entry)
                self.assertTrue(wall in walls, vs.entries(wall))
                self.assertFalse(result["temp_left"], "no tidying without Q")


def namespace_runner():
    """argv that runs a command as root of its own mount namespace, or None
    when this machine allows no such thing (then the tmpfs test is skipped)."""
    if not vs.have("unshare"):
        return None
    probe_dir = tempfile.mkdtemp(prefix="scrawl-probe-")
    try:
        for argv in (["unshare", "--mount"], ["unshare", "--user", "--map-root-user", "--mount"]):
            probe = subprocess.run(argv + ["sh", "-c", 'mount -t tmpfs -o size=64k tmpfs "$0"', probe_dir],
                                   capture_output=True, timeout=10)
            if probe.returncode == 0:
                return argv
        return None
    finally:
        os.rmdir(probe_dir)


# Inside the namespace: a small tmpfs holding the node, filled up so that
# `$FREE` pages stay free, then the door; the wall is copied out afterwards.
FULL_DISK = r'''
set -e
mount -t tmpfs -o size=512k tmpfs "$MNT"
cp -a "$SEED"/. "$MNT"/
cd "$MNT"
dd if=/dev/zero of=filler bs="$PAGE" 2>/dev/null || true
[ "$FREE" -eq 0 ] || truncate -s -$((FREE * PAGE)) filler
set +e
"$@"
code=$?
cp -a "$MNT"/scrawl.dat "$OUT"/
[ ! -e "$MNT"/scrawl.tmp ] || cp -a "$MNT"/scrawl.tmp "$OUT"/
exit $code
'''


def full_record_slack_walls(page):
    """The smallest wall whose last page has less room left than one record,
    so that an appended record needs a page the disk no longer has."""
    for records in range(1, 4096):
        slack = -(records * vs.RECORD) % page
        if 0 < slack < vs.RECORD:
            return records
    raise AssertionError("no such wall for pages of %d bytes" % page)


class DiskFull(unittest.TestCase):
    def setUp(self):
        self.node = vs.door_node(self)

    def seed(self, count, erased=()):
        wall = [vs.record(["entry %d" % n], "<KILL>" if n in erased else "MARY JONES", "12/31/93")
                for n in range(1, count + 1)]
        data = b"".join(wall)
        self.node.write("scrawl.dat", data)
        return data

    def write_an_entry(self, door):
        door.expect("Press any key...")
        door.type_caller(" ")
        door.expect("Your Choice?\r\n")
        vs.write_entry(door.type_caller, door.expect, "one entry too many", menu=None, prompt="-> " + TYPING)

    def quit_at_once(self, door):
        door.expect("Press any key...")
        door.type_caller(" ")
        door.expect("Your Choice?\r\n")
        door.type_caller("q")

    def on_a_full_tmpfs(self, free_pages, visit):
        runner = namespace_runner()
        if runner is None:
            self.skipTest("no tmpfs can be mounted here (needs root or user namespaces)")
        mount_point = tempfile.mkdtemp(prefix="scrawl-tmpfs-")
        out = tempfile.mkdtemp(prefix="scrawl-out-")
        self.addCleanup(shutil.rmtree, out, True)
        self.addCleanup(os.rmdir, mount_point)
        env = {"MNT": mount_point, "SEED": self.node.path, "OUT": out, "PAGE": str(os.sysconf("SC_PAGE_SIZE")),
               "FREE": str(free_pages)}
        argv = runner + ["sh", "-c", FULL_DISK, "full-disk", harness.DOOR]
        with vs.CallerDoor(self.node, env=env, argv=argv) as door:
            visit(door)
            code = door.wait_exit()
        copied = {}
        for name in ("scrawl.dat", "scrawl.tmp"):
            if os.path.exists(os.path.join(out, name)):
                with open(os.path.join(out, name), "rb") as f:
                    copied[name] = f.read()
        return code, copied, door

    def test_a_full_disk_while_an_entry_is_written_leaves_the_old_wall(self):
        before = self.seed(full_record_slack_walls(os.sysconf("SC_PAGE_SIZE")))
        code, files, door = self.on_a_full_tmpfs(0, self.write_an_entry)
        self.assertEqual(code, 101)
        self.assertIn("Runtime error 101: disk write error: scrawl.dat", door.console.text())
        self.assertEqual(files["scrawl.dat"], before)

    def test_a_full_disk_while_the_wall_is_tidied_leaves_the_old_wall(self):
        # Nine live entries to copy, room for fewer: the copy fails part-way.
        before = self.seed(12, erased=(2, 5, 9))
        code, files, door = self.on_a_full_tmpfs(1, self.quit_at_once)
        self.assertEqual(code, 101)
        self.assertIn("Runtime error 101: disk write error: scrawl.tmp", door.console.text())
        self.assertNotIn(b"Thanks for checking out", bytes(door.caller_bytes))
        self.assertEqual(files["scrawl.dat"], before)
        # What the copy got before the disk was full stays in whole records.
        self.assertEqual(vs.wall_faults(files.get("scrawl.tmp", b"")), [])

    def test_the_file_size_limit_cuts_an_entry_short_and_leaves_the_old_wall(self):
        # What a full disk does, without mounting one: the kernel takes only
        # part of the record, then refuses the rest.
        before = self.seed(4)
        limit_kb = -(-len(before) // 1024)
        self.assertLess(limit_kb * 1024, len(before) + vs.RECORD, "the limit falls inside the new record")
        argv = ["bash", "-c", 'ulimit -f "$1" && exec "$0"', harness.DOOR, str(limit_kb)]
        with vs.CallerDoor(self.node, argv=argv) as door:
            self.write_an_entry(door)
            self.assertEqual(door.wait_exit(), 101, door.console.text())
            self.assertIn("Runtime error 101: disk write error: scrawl.dat", door.console.text())
        self.assertEqual(self.node.read("scrawl.dat"), before)


if __name__ == "__main__":
    unittest.main()
