# SPDX-License-Identifier: Apache-2.0
"""One configuration for every node, and the names the sysop typed, on the
installed programs: an edit of HOME/scrawl.cfg reaches nodes that ran
before, and a drop file without a BBS name says goodbye with the
configured one. Run from test_installed."""

import os
import re
import unittest

import harness
from installed_support import STAMP, door_home, wrapper_visit

__all__ = ["OneConfiguration"]


def gap_door_sys(name="JANE ROE"):
    """A GAP DOOR.SYS, which names neither the BBS nor its sysop."""
    lines = ["COM1:", "38400", "8", "1", "38400", "Y", "N", "Y", "Y", name, "Springfield", "555", "555", "pw",
             "50", "3", "01/01/94", "3600", "60", "GR", "24"]
    return ("\r\n".join(lines) + "\r\n").encode("cp437")


def visit_and_quit(test, home, node, dropfile):
    """A whole visit: the title, the menu, Q; gives what the caller saw."""
    with wrapper_visit(home, node, dropfile) as door:
        door.expect("Press any key...")
        door.type_caller(" ")
        door.expect("Your Choice?\r\n")
        door.type_caller("q")
        door.expect("Thanks for checking out the Scrawlbox!")
        test.assertEqual(door.wait_exit(), 0)
        return door.since(0)


class OneConfiguration(unittest.TestCase):
    def setUp(self):
        self.home = door_home(self)
        self.bbs = harness.NodeDir(screens=False)
        self.addCleanup(self.bbs.remove)
        self.bbs.write("DOOR.SYS", gap_door_sys())

    def node_cfg(self, n):
        return os.path.join(self.home.path, "nodes", "node%d" % n, "scrawl.cfg")

    def test_an_edit_of_the_homes_configuration_reaches_nodes_that_ran_before(self):
        # Node 1 as an earlier wrapper left it, with a copy equal to the
        # home's; node 2 given settings of its own.
        for n, record in ((1, self.home.read("scrawl.cfg")),
                          (2, harness.config_record("Ann", "Node Two BBS", 100, "", 50))):
            os.makedirs(os.path.dirname(self.node_cfg(n)))
            with open(self.node_cfg(n), "wb") as f:
                f.write(record)
        seen = visit_and_quit(self, self.home, 1, self.bbs.file("DOOR.SYS"))
        self.assertIn("Now returning to Demo BBS\r\n", seen)  # the sample's name: DOOR.SYS has none
        self.assertEqual(os.readlink(self.node_cfg(1)), self.home.file("scrawl.cfg"))

        # The sysop edits the home's, as the guide says; node 1 ran before,
        # node 3 is new.
        self.home.write("scrawl.cfg", harness.config_record("Sam Sysop", "Night Owl BBS", 100, "", 50))
        for n in (1, 3):
            seen = visit_and_quit(self, self.home, n, self.bbs.file("DOOR.SYS"))
            self.assertIn("Now returning to Night Owl BBS\r\n", seen)
            self.assertEqual(os.readlink(self.node_cfg(n)), self.home.file("scrawl.cfg"))

        # The node's own settings stay, said once in the error log.
        for _ in range(2):
            seen = visit_and_quit(self, self.home, 2, self.bbs.file("DOOR.SYS"))
            self.assertIn("Now returning to Node Two BBS\r\n", seen)
        self.assertFalse(os.path.islink(self.node_cfg(2)))
        log = self.home.read("scrawl-errors.log").decode()
        self.assertRegex(log, r"^%s node 02 scrawl-node: %s differs from %s and is kept for node 2; "
                              r"to use the shared one: rm %s\n$"
                         % (STAMP, re.escape(self.node_cfg(2)), re.escape(self.home.file("scrawl.cfg")),
                            re.escape(self.node_cfg(2))))

    def test_a_drop_file_that_names_the_bbs_wins_over_the_configuration(self):
        self.home.write("scrawl.cfg", harness.config_record("Sam Sysop", "Night Owl BBS", 100, "", 50))
        self.bbs.write("DORINFO1.DEF", harness.dorinfo(bbs="MOON BASE"))
        seen = visit_and_quit(self, self.home, 1, self.bbs.file("DORINFO1.DEF"))
        self.assertIn("Now returning to MOON BASE\r\n", seen)
        # With no names configured, DOOR.SYS keeps the stand-in.
        self.home.write("scrawl.cfg", harness.config_record("", "", 100, "", 50))
        seen = visit_and_quit(self, self.home, 1, self.bbs.file("DOOR.SYS"))
        self.assertIn("Now returning to BBS\r\n", seen)


if __name__ == "__main__":
    unittest.main()
