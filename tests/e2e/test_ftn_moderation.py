# SPDX-License-Identifier: Apache-2.0
"""Moderation that travels, through the real binkd and crashmail: three
BBSes on a hub, set up from the shipped examples (test_ftn_lab's
Network). An entry a caller erases on the BBS that wrote it is erased on
the others by the next rounds; a notice for it from a third BBS changes
nothing; an erase of another BBS's entry stays where it was made; and a
BBS whose state is lost neither brings back what its sysop erased nor
takes anything twice."""

import json
import os
import unittest

import harness
import test_ftn_lab
import test_wall_files

pkt = test_ftn_lab.pkt


class Moderation(unittest.TestCase):
    def setUp(self):
        self.net = test_ftn_lab.Network(self, "with-hub", count=3)

    def lines(self, name):
        """The first line of each live entry of BBS `name` (an erased one
        waits in the file for the next trim)."""
        return [lines[0] for lines, author, _ in self.net.wall(name) if author != "<KILL>"]

    def msgid_of(self, name, text):
        """The MSGID BBS `name` sent its entry `text` under, as its JSON export gives the id."""
        done = self.net.tool(name, "export", "--format", "json")
        self.assertEqual(done.returncode, 0, done.stderr)
        ids = [e["id"] for e in json.loads(done.stdout) if e["lines"][0] == text]
        self.assertEqual(len(ids), 1)
        return "%s %s" % (self.net.by_name[name].address, ids[0])

    def forge(self, name, body):
        """A message BBS `name`'s tosser takes from its door's outbound."""
        bbs = self.net.by_name[name]
        data = pkt.build_packet(pkt.addr(bbs.address), pkt.addr(bbs.address), "",
                                [{"from": "Mallory", "to": "All", "subject": "wall", "body": body}])
        path = pkt.write_pkt(bbs.path("/var/spool/ftn/local"), data)
        os.chown(path, *self.net.ftn)

    def test_an_erase_travels_from_the_entrys_own_bbs_only(self):
        net = self.net
        net.write("a", "ALICE", "ADAMS", "Erase me everywhere.")
        net.write("a", "ALICE", "ADAMS", "Keep me everywhere.")
        net.exchange()
        for name in "bc":
            self.assertEqual(self.lines(name), ["Erase me everywhere.", "Keep me everywhere."])
        keep = self.msgid_of("a", "Keep me everywhere.")

        # A caller with the erase right erases it on Lakeside, and quits:
        # the wall is trimmed at once, long before the next round.
        home = net.by_name["a"].home
        home.write("DORINFO1.DEF", harness.dorinfo(bbs="Lakeside BBS", caller=("SAM", "SYSOP"), security=255))
        visit = test_wall_files.Visit(home)
        self.addCleanup(visit.close)
        visit.erase_first()
        self.assertEqual(visit.quit(), 0)
        visit.close()
        self.assertEqual(self.lines("a"), ["Keep me everywhere."])
        # Riverside sends a notice for Lakeside's other entry.
        self.forge("c", ("AREA:%s\r\x01MSGID: 21:1/103 0000c0de\r\x01ERASE: %s\rNot yours to erase.\r--- x\r"
                         " * Origin: Riverside BBS (21:1/103)\r" % (test_ftn_lab.AREA, keep)).encode())
        rounds = [net.cycle(bbs.name) for bbs in net.bbses]
        net.hub_toss()
        rounds += [net.cycle(bbs.name) for bbs in net.bbses]
        said = "".join(r.stdout.decode() + r.stderr.decode() for r in rounds)
        self.assertIn("1 erase notice sent in", said)
        self.assertIn("erase notice from 21:1/103 for %s ignored: only 21:1/101 may erase its entries" % keep, said)
        for name in "bc":
            self.assertEqual(self.lines(name), ["Keep me everywhere."], name)
        self.assertEqual(net.set_aside("a") + net.set_aside("b") + net.set_aside("c"), [])

        # Hilltop's sysop erases Lakeside's entry there: it stays erased on
        # Hilltop only.
        number = [lines[0] for lines, _, _ in net.wall("b")].index("Keep me everywhere.") + 1
        done = net.tool("b", "erase", str(number))
        self.assertEqual(done.returncode, 0, done.stderr)
        net.exchange()
        self.assertEqual(self.lines("b"), [])
        self.assertEqual(self.lines("a"), ["Keep me everywhere."])
        self.assertEqual(self.lines("c"), ["Keep me everywhere."])

        # Hilltop's state is lost: the area is taken as it stands, so the
        # erased entry does not come back, and what comes after comes once.
        os.remove(os.path.join(net.by_name["b"].wall, "scrawl-ftn.state"))
        done = net.cycle("b")
        self.assertIn("no scrawl-ftn.state: the area's", done.stdout.decode())
        self.assertEqual(self.lines("b"), [])
        net.write("a", "ALICE", "ADAMS", "After the loss.")
        net.exchange()
        self.assertEqual(self.lines("b"), ["After the loss."])
        net.exchange()
        self.assertEqual(self.lines("b"), ["After the loss."])
        self.assertEqual(self.lines("c"), ["Keep me everywhere.", "After the loss."])


if __name__ == "__main__":
    unittest.main()
