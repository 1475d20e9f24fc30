# SPDX-License-Identifier: Apache-2.0
"""The wall shared between two BBSes over a real FTN on loopback: the lab
of tests/data/ftn-lab (a hub and two BBSes, binkd and CrashMail II from
Debian), each BBS with its door home. Callers write with the real door,
scrawl-wall ftn export hands the entries to the BBS's tosser, binkd carries
them through the hub, and scrawl-wall ftn import puts them on the other
wall, where a caller reads them."""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import harness
import test_wall_files
import visit_support as vs

LAB = os.path.join(harness.DATA, "ftn-lab")
TOOL = os.path.join(harness.BUILD, "scrawl-wall")
sys.path.insert(0, LAB)
import pkt  # noqa: E402  the lab's packet writer and reader

SYSTEMS = {
    "a": {"address": "21:1/101", "origin": "Lab BBS A", "password": ""},
    "b": {"address": "21:1/102", "origin": "Lab BBS B", "password": "PktB102"},
}


def free_ports(count):
    """Ports no one listens on now, for the lab's three binkd servers."""
    sockets = [socket.socket() for _ in range(count)]
    for s in sockets:
        s.bind(("127.0.0.1", 0))
    ports = [s.getsockname()[1] for s in sockets]
    for s in sockets:
        s.close()
    return ports


class FtnLab(unittest.TestCase):
    def setUp(self):
        for program in ("binkd", "crashmail"):
            if shutil.which(program) is None and not os.path.exists("/usr/sbin/" + program):
                self.fail(program + " is missing: tools/test installs it (Debian package " + program + ")")
        # A network of its own for each test; crashmail's path buffers are
        # short, so a short root.
        self.root = tempfile.mkdtemp(prefix="sfl", dir="/tmp")
        self.addCleanup(shutil.rmtree, self.root, True)
        hub, a, b = free_ports(3)
        self.env = dict(os.environ, ROOT=self.root, PORT_HUB=str(hub), PORT_A=str(a), PORT_B=str(b),
                        PATH=os.environ.get("PATH", "") + ":/usr/sbin")
        self.lab("setup")
        self.addCleanup(self.lab, "stop")
        for name in SYSTEMS:
            os.makedirs(self.inbound(name), exist_ok=True)
        self.homes = {}
        for name, system in SYSTEMS.items():
            node = vs.door_node(self, caller=False)
            node.write("scrawl.cfg", harness.config_record("Sam Sysop", system["origin"], 0, "", 255))
            conf = ["address = " + system["address"], "area = SCRAWLBOX", "origin = " + system["origin"],
                    "outbound = %s/%s/local" % (self.root, name), "inbound = %s/%s/msg/scrawlbox" % (self.root, name),
                    "uplink = 21:1/100"]
            if system["password"]:
                conf.append("password = " + system["password"])
            node.write("scrawl-ftn.conf", ("# lab system %s\n" % name + "\n".join(conf) + "\n").encode())
            self.homes[name] = node

    def lab(self, command):
        subprocess.run(["bash", os.path.join(LAB, "lab.sh"), command], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, timeout=120)

    # The pieces a sysop's cron runs.

    def tool(self, name, *args, timeout=60):
        return subprocess.run([TOOL, "--wall", self.homes[name].path] + list(args), capture_output=True,
                              timeout=timeout)

    def export(self, name):
        done = self.tool(name, "ftn", "export")
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.decode()

    def import_(self, name, code=0):
        done = self.tool(name, "ftn", "import")
        self.assertEqual(done.returncode, code, done.stderr)
        return done

    def cycle(self):
        """Export on both, then the lab's round: tossers, binkd, hub, tossers."""
        self.export("a")
        self.export("b")
        self.lab("cycle")

    def wall(self, name):
        """(lines, author, date) of each entry."""
        path = os.path.join(self.homes[name].path, "scrawl.dat")
        if not os.path.exists(path):
            return []
        with open(path, "rb") as f:
            return vs.entries(f.read())

    def authors_and_lines(self, name):
        return [(author, lines[0]) for lines, author, _ in self.wall(name)]

    def caller(self, name, first, last):
        self.homes[name].write("DORINFO1.DEF", harness.dorinfo(bbs=SYSTEMS[name]["origin"], caller=(first, last)))
        visit = test_wall_files.Visit(self.homes[name])
        self.addCleanup(visit.close)
        return visit

    def read_first(self, visit):
        """The reading screen from the first entry; what the caller sees."""
        visit.door.type_caller("r")
        visit.door.expect("[A/s/?]")
        visit.door.type_caller("a")
        visit.door.expect("<Q> to quit:")
        return visit.door.caller_screen.text()

    def crashmail_rejected(self, name):
        """What the system's tosser refused: bad packets and the BAD area."""
        inbound = os.path.join(self.root, name, "in")
        bad = [n for n in os.listdir(inbound) if ".bad" in n]
        area = os.path.join(self.root, name, "msg", "bad")
        if os.path.isdir(area):
            bad += [n for n in os.listdir(area) if n != "1.msg"]
        return bad

    # The tests.

    def test_an_entry_travels_both_ways_once_and_is_read_as_name_at_bbs(self):
        alice = self.caller("a", "ALICE", "ADAMS")
        alice.write("Hello from BBS A, on the lab's network!")
        self.assertEqual(alice.quit(), 0)
        self.cycle()
        self.assertEqual(self.crashmail_rejected("a") + self.crashmail_rejected("hub"), [])
        self.import_("b")
        self.assertEqual(self.authors_and_lines("b"),
                         [("Alice Adams@Lab BBS A", "Hello from BBS A, on the lab's network!")])
        reader = self.caller("b", "BOB", "BAKER")
        screen = self.read_first(reader)
        self.assertIn("-- Alice Adams@Lab BBS A", screen)
        self.assertIn("Hello from BBS A, on the lab's network!", screen)
        reader.close()

        bob = self.caller("b", "BOB", "BAKER")
        bob.write("Hi Alice, Bob here on BBS B.")
        self.assertEqual(bob.quit(), 0)
        self.cycle()
        self.assertEqual(self.crashmail_rejected("b"), [])
        self.import_("a")
        self.import_("b")
        self.assertEqual(self.authors_and_lines("a"),
                         [("Alice Adams", "Hello from BBS A, on the lab's network!"),
                          ("Bob Baker@Lab BBS B", "Hi Alice, Bob here on BBS B.")])
        screen = self.read_first(self.caller("a", "CAROL", "COOK"))
        self.assertIn("-- Alice Adams", screen)

        # More rounds: nothing is sent again, nothing comes back twice.
        self.assertEqual(self.export("a"), "nothing to send\n")
        self.assertEqual(self.export("b"), "nothing to send\n")
        self.cycle()
        self.import_("a")
        self.import_("b")
        self.assertEqual(len(self.wall("a")), 2)
        self.assertEqual(self.authors_and_lines("b"),
                         [("Alice Adams@Lab BBS A", "Hello from BBS A, on the lab's network!"),
                          ("Bob Baker", "Hi Alice, Bob here on BBS B.")])

    def inbound(self, name):
        return os.path.join(self.root, name, "msg", "scrawlbox")

    def write_packet(self, name, count, password, first_serial, text="message"):
        """A packet from BBS A's address straight into `name`'s inbound."""
        messages = [{"from": "Alice", "to": "All", "subject": "wall",
                     "body": pkt.echo_body("SCRAWLBOX", pkt.addr("21:1/101"), "%s %d" % (text, i), "Lab BBS A",
                                           "%08x" % (first_serial + i), "1/101", "")}
                    for i in range(count)]
        data = pkt.build_packet(pkt.addr("21:1/101"), pkt.addr("21:1/102"), password, messages)
        return pkt.write_pkt(self.inbound(name), data), data

    def test_a_kill_at_any_moment_of_the_import_loses_and_duplicates_nothing(self):
        killed_running = 0
        for round_, delay in enumerate((0.0, 0.001, 0.002, 0.004, 0.007, 0.01, 0.015, 0.02, 0.03, 0.04)):
            path, _ = self.write_packet("b", 2000, "PktB102", 0x10000 * (round_ + 1), "round %d" % round_)
            run = subprocess.Popen([TOOL, "--wall", self.homes["b"].path, "ftn", "import"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(delay)
            if run.poll() is None:
                killed_running += 1
                run.send_signal(signal.SIGKILL)
            run.wait()
            self.import_("b")
            self.assertFalse(os.path.exists(path))
            lines = [lines[0] for lines, _, _ in self.wall("b")]
            self.assertEqual(len(lines), len(set(lines)), "an entry twice")
            self.assertEqual(len(lines), 2000 * (round_ + 1), "entries lost")
        self.assertGreater(killed_running, 0, "no kill landed while the import ran")

    def test_a_cut_short_packet_and_a_wrong_password_go_to_bad_and_the_walls_stay_right(self):
        alice = self.caller("a", "ALICE", "ADAMS")
        alice.write("Before the bad packets.")
        self.assertEqual(alice.quit(), 0)
        self.cycle()
        self.import_("b")
        before = {name: self.wall(name) for name in SYSTEMS}

        cut, data = self.write_packet("b", 3, "PktB102", 0x900)
        with open(cut, "wb") as f:
            f.write(data[:-40])
        wrong, _ = self.write_packet("b", 1, "NotIt", 0x910)
        good, _ = self.write_packet("b", 1, "pktb102", 0x920, "good after the bad")
        done = self.import_("b", code=1)
        said = done.stderr.decode()
        self.assertIn("%s moved to bad/: packet cut short in message 3" % os.path.basename(cut), said)
        self.assertIn("%s moved to bad/: wrong password from 21:1/101" % os.path.basename(wrong), said)
        self.assertEqual(sorted(os.listdir(os.path.join(self.inbound("b"), "bad"))),
                         sorted([os.path.basename(cut), os.path.basename(wrong)]))
        self.assertFalse(os.path.exists(good))
        self.assertEqual(self.wall("b"), before["b"] + [self.wall("b")[-1]])
        self.assertEqual(self.wall("b")[-1][0], ["good after the bad 0"])
        self.import_("b")
        self.cycle()
        self.import_("a")
        self.assertEqual(self.wall("a"), before["a"])


if __name__ == "__main__":
    unittest.main()
