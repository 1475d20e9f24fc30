# SPDX-License-Identifier: Apache-2.0
"""The FTN exchange run by root on a door home its group shares, with the
spool in it as the audit had it (HOME/spool/in and out, the group's): what
a member of the group can put in the inbound or in the place of the spool's
directories, the settings or the state, and what a file that is no message
does there. The victim's files stay as they were (content, mode, owner),
nothing of theirs or of root's reaches the wall, and the other messages are
still imported."""

import os
import stat
import subprocess
import unittest

import harness
import test_trusted_paths as trust
import visit_support as vs

ATTACKER = trust.ATTACKER
TOOL = os.path.join(harness.BUILD, "scrawl-wall")
SECRET = trust.SECRET


def packed(messages, orig="21:1/103", dest="21:1/102", cut=0):
    """A type 2+ packet of (msgid serial, text) echomail messages from `orig`."""
    def word(n):
        return bytes((n & 0xFF, n >> 8))
    zone, net_node = orig.split(":")
    net, node = (int(n) for n in net_node.split("/"))
    out = word(node) + word(102) + word(2027) + word(0) * 5 + word(0) + word(2) + word(net) + word(1)
    out += b"\xfe\x00" + b"\x00" * 8 + word(21) * 2 + word(0) + word(0x0100) + b"\x00\x00" + word(1)
    out += word(21) * 2 + word(0) * 2 + b"\x00" * 4
    for serial, text in messages:
        body = ("AREA:SCRAWLBOX\r\x01MSGID: %s %08x\r%s\r--- x\r * Origin: Riverside BBS (%s)\r"
                % (orig, serial, text, orig)).encode("cp437")
        out += word(2) + word(node) + word(102) + word(net) + word(1) + word(0) * 2
        out += b"02 Jan 27  10:00:00\x00All\x00Carol\x00wall\x00" + body + b"\x00"
    out += word(0)
    return out[:len(out) - cut] if cut else out


def stored(text, msgid):
    """A tosser's *.MSG message."""
    header = bytearray(190)
    header[0:4] = b"Dave"
    header[144:163] = b"03 Mar 27  01:02:03"
    return bytes(header) + ("\x01MSGID: %s\r%s\r" % (msgid, text)).encode("cp437") + b"\x00"


class Spool(unittest.TestCase):
    def setUp(self):
        vs.require_root(self, "plants files and directories in an FTN spool as a member of a group against root")
        self.home = trust.shared_home(self)
        self.victim = trust.Victim(self)
        self.victim.dir.write("00000001.pkt", packed([(0x777, "the victim's own packet")]))
        os.chown(self.victim.file("00000001.pkt"), trust.VICTIM, trust.VICTIM)
        os.chmod(self.victim.file("00000001.pkt"), 0o600)
        self.victim.before = self.victim.snapshot()
        # The sysop's wall, settings and spool, the group's as the rest of
        # the home.
        for name in ("wall", "spool", "spool/in", "spool/out"):
            os.mkdir(self.path(name))
            vs.share_with_group(self.path(name))
        self.conf = ("address = 21:1/102\narea = SCRAWLBOX\norigin = Hilltop BBS\ninbound = %s\noutbound = %s\n"
                     % (self.path("spool/in"), self.path("spool/out")))
        with open(self.path("wall/scrawl-ftn.conf"), "w") as f:
            f.write(self.conf)
        self.assertEqual(self.tool("ftn", "import").returncode, 0)  # the first round

    def path(self, name):
        return self.home.file(name)

    def member(self, command):
        done = trust.as_member(ATTACKER, command.format(h=self.home.path, v=self.victim.dir.path))
        self.assertEqual(done.returncode, 0, done.stderr)

    def tool(self, *args, timeout=30):
        return subprocess.run([TOOL, "--wall", self.path("wall")] + list(args), capture_output=True, text=True,
                              timeout=timeout)

    def put(self, name, data):
        """A file the network brought, as the tosser (root here) leaves it."""
        with open(self.path("spool/in/" + name), "wb") as f:
            f.write(data)

    def write_local(self, texts):
        """Entries written on this BBS, one a text."""
        with open(self.path("wall/scrawl.dat"), "ab") as f:
            for text in texts:
                f.write(vs.record([text], "ALICE", "1/4/27"))

    def wall(self):
        path = self.path("wall/scrawl.dat")
        if not os.path.exists(path):
            return []
        with open(path, "rb") as f:
            return [lines[0] for lines, author, _ in vs.entries(f.read()) if author != "<KILL>"]

    def assert_nothing_of_the_victims(self):
        self.victim.assert_untouched(self)
        self.assertNotIn("the victim's own packet", self.wall())

    def test_h3_a_stored_message_linked_to_a_root_only_file_is_not_read(self):
        secret = harness.NodeDir(screens=False)
        self.addCleanup(secret.remove)
        secret.write("shadow", stored(SECRET.decode(), "21:1/104 1"))
        os.chmod(secret.file("shadow"), 0o600)
        self.member("ln -s %s {h}/spool/in/2.msg" % secret.file("shadow"))
        self.put("3.msg", stored("after the link", "21:1/104 3"))
        done = self.tool("ftn", "import")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "scrawl-wall: 2.msg skipped: not a regular file\n")
        self.assertEqual(self.wall(), ["after the link"])
        with open(self.path("wall/scrawl.dat"), "rb") as f:
            self.assertNotIn(b"root:", f.read())

    def test_h4_a_bad_directory_a_member_linked_elsewhere_is_not_used(self):
        self.member("ln -s {v} {h}/spool/in/bad")
        self.put("0000000a.pkt", packed([(1, "cut")], cut=9))
        done = self.tool("ftn", "import")
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("0000000a.pkt left in place: %s: a symbolic link, not followed" % self.path("spool/in/bad"),
                      done.stderr)
        self.assertTrue(os.path.exists(self.path("spool/in/0000000a.pkt")))
        self.assert_nothing_of_the_victims()

    def test_h4_an_inbound_or_outbound_a_member_swapped_is_refused(self):
        cases = [
            ("the inbound a link to the victim's directory", "import", "spool/in",
             "mv {h}/spool/in {h}/spool/in.old && ln -s {v} {h}/spool/in"),
            ("the inbound a directory of the member's", "import", "spool/in",
             "mv {h}/spool/in {h}/spool/in.old && mkdir {h}/spool/in"),
            ("the outbound a link to the victim's directory", "export", "spool/out",
             "mv {h}/spool/out {h}/spool/out.old && ln -s {v} {h}/spool/out"),
        ]
        self.write_local(["a local entry to send"])
        for what, command, swapped, plant in cases:
            with self.subTest(what):
                for name in ("spool/in", "spool/out"):
                    if os.path.islink(self.path(name)) or os.stat(self.path(name)).st_uid != 0:
                        subprocess.run(["rm", "-rf", self.path(name)], check=True)
                        os.rename(self.path(name + ".old"), self.path(name))
                self.member(plant)
                done = self.tool("ftn", command)
                self.assertEqual(done.returncode, 5, done.stderr)
                self.assertRegex(done.stderr, r"^scrawl-wall: %s: (%s|%s)" % (
                    self.path(swapped), "a link of another user in a shared directory, not followed",
                    trust.REFUSED % ATTACKER))
                self.assert_nothing_of_the_victims()

    def test_h4_settings_or_a_state_a_member_put_beside_the_wall_are_refused(self):
        cases = [
            ("settings of the member's, the outbound the victim's directory", "scrawl-ftn.conf", "export",
             "rm -f {h}/wall/scrawl-ftn.conf && printf 'address = 21:1/102\\narea = SCRAWLBOX\\norigin = X\\n"
             "outbound = {v}\\n' > {h}/wall/scrawl-ftn.conf"),
            ("a state of the member's", "scrawl-ftn.state", "import",
             "rm -f {h}/wall/scrawl-ftn.state && echo 'stored 1 x' > {h}/wall/scrawl-ftn.state"),
            ("the state a link to the victim's notes", "scrawl-ftn.state", "export",
             "rm -f {h}/wall/scrawl-ftn.state && ln -s {v}/notes {h}/wall/scrawl-ftn.state"),
        ]
        self.write_local(["a local entry to send"])
        with open(self.path("wall/scrawl-ftn.state"), "rb") as f:
            state = f.read()
        for what, name, command, plant in cases:
            with self.subTest(what):
                self.member(plant)
                done = self.tool("ftn", command)
                os.remove(self.path("wall/" + name))
                with open(self.path("wall/scrawl-ftn.conf"), "w") as f:
                    f.write(self.conf)
                with open(self.path("wall/scrawl-ftn.state"), "wb") as f:
                    f.write(state)
                self.assertEqual(done.returncode, 5, done.stderr)
                # The member's file named with its owner; the member's link
                # by the trust rule's own line.
                self.assertIn(done.stderr, [
                    "scrawl-wall: %s: a file of user %d, not of root, this program's user or the home's owner, not "
                    "used\n" % (self.path("wall/" + name), ATTACKER),
                    "Runtime error 5: a link of another user in a shared directory, not followed: %s\n"
                    % self.path("wall/" + name)])
                self.assertEqual(os.listdir(self.path("spool/out")), [])
                self.assert_nothing_of_the_victims()

    def test_m1_m2_a_sparse_giant_and_a_fifo_in_the_inbound_block_nothing(self):
        self.put("00000001.pkt", b"")
        os.truncate(self.path("spool/in/00000001.pkt"), 64 << 30)
        self.put("2.msg", stored("before", "21:1/104 2"))
        os.mkfifo(self.path("spool/in/3.msg"), 0o600)
        self.put("4.msg", b"")
        os.truncate(self.path("spool/in/4.msg"), 64 << 30)
        self.put("5.msg", stored("after", "21:1/104 5"))
        self.put("00000002.pkt", packed([(2, "a good packet")]))
        done = self.tool("ftn", "import", timeout=20)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertEqual(done.stderr,
                         "scrawl-wall: 00000001.pkt moved to bad/: larger than 16777216 bytes (most_packet_bytes)\n"
                         "scrawl-wall: 3.msg skipped: not a regular file\n"
                         "scrawl-wall: 4.msg skipped: larger than 65727 bytes\n")
        self.assertEqual(self.wall(), ["a good packet", "before", "after"])
        self.assertTrue(stat.S_ISFIFO(os.stat(self.path("spool/in/3.msg")).st_mode), "the tosser's file stays")

    def test_m5_a_flood_of_one_system_leaves_the_local_entries_on_the_wall(self):
        self.write_local(["local %d" % i for i in range(30)])
        self.put("0000f100.pkt", packed([(i, "flood %d" % i) for i in range(10000)]))
        done = self.tool("ftn", "import")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("9980 messages from 21:1/103 left for the next run (most_per_origin 20)", done.stdout)
        # The next caller's trim to 50.
        self.assertEqual(self.tool("tidy", "--keep", "50").returncode, 0)
        self.assertEqual([line for line in self.wall() if line.startswith("local")], ["local %d" % i for i in range(30)])


if __name__ == "__main__":
    unittest.main()
