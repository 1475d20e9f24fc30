# SPDX-License-Identifier: Apache-2.0
"""What a user of the BBS's group can plant in a node directory or the
door's home (mode 2775, not sticky) against a door that runs as root: links
and FIFOs under the names of the logs, and text in the configuration that
would make a log line of its own. The door goes on without a log it cannot
use safely, and nothing is written to another user's file."""

import os
import shutil
import stat
import subprocess
import unittest

import harness
import visit_support as vs
from test_visit_telnet import TelnetCaller

# The one who plants, and the one whose file the planted link leads to.
ATTACKER, VICTIM = vs.MEMBER_A, vs.MEMBER_B

WRAPPER = os.path.join(vs.TOOLS, "node-wrapper")
VICTIM_TEXT = b"the victim's own\n"


class Planted(unittest.TestCase):
    def setUp(self):
        vs.require_root(self, "plants files as one user against another's")
        self.node = vs.door_node(self)
        vs.share_with_group(self.node.path)
        # The victim's private file, outside anything the group may write.
        self.private = harness.NodeDir(screens=False)
        self.addCleanup(self.private.remove)
        os.chown(self.private.path, VICTIM, VICTIM)
        os.chmod(self.private.path, 0o700)
        self.victim = self.private.file("secret")
        self.private.write("secret", VICTIM_TEXT)
        os.chown(self.victim, VICTIM, VICTIM)
        os.chmod(self.victim, 0o600)

    def plant(self, kind, path):
        """What the attacker puts under `path`: a link to the victim's file,
        a link to a name beside it that does not exist yet, or a FIFO."""
        if os.path.lexists(path):
            os.remove(path)  # what the subtest before left
        if kind == "a link to another user's file":
            os.symlink(self.victim, path)
        elif kind == "a dangling link":
            os.symlink(self.private.file("made-by-link"), path)
        else:
            os.mkfifo(path, 0o666)
        os.lchown(path, ATTACKER, vs.BBS_GROUP)

    def assert_victim_untouched(self):
        self.assertEqual(self.private.read("secret"), VICTIM_TEXT)
        st = os.stat(self.victim)
        self.assertEqual((st.st_uid, stat.S_IMODE(st.st_mode)), (VICTIM, 0o600))
        self.assertEqual(os.listdir(self.private.path), ["secret"])

    def door_copy(self):
        """The door in a door directory of its own (it holds scrawl.cfg)
        that the group may write, where its debug log is."""
        programs = harness.NodeDir(screens=False)
        self.addCleanup(programs.remove)
        shutil.copy(harness.DOOR, programs.file("scrawldoor"))
        programs.write("scrawl.cfg", harness.config_record("Sam Sysop", "Test BBS", 100, "", 50))
        vs.share_with_group(programs.path)
        return programs

    def bbs_with_a_caller_out_of_time(self):
        """The BBS's directory with a DOOR.SYS of no minutes left: the door
        ends with 2 as soon as it has read it."""
        bbs = harness.NodeDir(screens=False)
        self.addCleanup(bbs.remove)
        shutil.copy(os.path.join(harness.DATA, "dropfiles", "repo-esterian-nonstandard-fixture", "DOOR.SYS"),
                    bbs.file("DOOR.SYS"))
        return bbs

    KINDS = ("a link to another user's file", "a dangling link", "a FIFO no one reads")

    def test_the_error_log_planted_as_a_link_or_a_fifo_is_not_used_and_the_door_ends_as_it_would(self):
        log = self.node.file("scrawl-errors.log")
        self.node.write("scrawl.cfg", bytes(10))  # cut short: run-time error 100
        for kind in self.KINDS:
            with self.subTest(kind):
                self.plant(kind, log)
                with harness.Program([harness.DOOR], self.node.path,
                                     env={"FOSSIL_COM1": "stdio", "QV_ERRORLOG": log}) as door:
                    self.assertEqual(door.wait_exit(), 100)
                self.assert_victim_untouched()
                self.assertFalse(os.path.isfile(log) and not os.path.islink(log))
                os.remove(log)

    def test_the_debug_log_planted_beside_the_program_is_not_used_and_says_why_at_the_end(self):
        programs = self.door_copy()
        log = programs.file("DEBUG01.QVD")
        os.remove(self.node.file("DORINFO1.DEF"))  # exit code 4 after the debug lines
        for kind in self.KINDS:
            with self.subTest(kind):
                self.plant(kind, log)
                with harness.Program([programs.file("scrawldoor")], self.node.path, env={"QV_DEBUG": "ON"}) as door:
                    self.assertEqual(door.wait_exit(), 4)
                    why = "a symbolic link, not followed" if "link" in kind else "not a regular file"
                    # The rows joined, as the line wraps at the screen's edge.
                    door.wait_until(lambda: "debug log not used: %s: %s" % (log, why)
                                    in door.console.text().replace("\n", ""), what="the reason")
                    self.assertEqual(door.terminal_mode(), door.initial_mode)
                self.assert_victim_untouched()

    def test_a_drop_path_with_a_line_end_and_shell_text_stays_one_line_of_each_log(self):
        programs = self.door_copy()
        hostile = "drop\nRuntime error 0: $(touch made-by-log)"
        os.makedirs(os.path.join(self.node.path, hostile, "DORINFO1.DEF"))  # a directory: run-time error 5
        self.node.write("scrawl.cfg", harness.config_record("Sam Sysop", "Test BBS", 100, hostile, 50))
        log = self.node.file("scrawl-errors.log")
        with harness.Program([programs.file("scrawldoor")], self.node.path,
                             env={"FOSSIL_COM1": "stdio", "QV_ERRORLOG": log, "QV_DEBUG": "ON"}) as door:
            self.assertEqual(door.wait_exit(), 5)
        shown = hostile.replace("\n", "?")
        with open(log) as f:
            errors = f.read().splitlines()
        self.assertEqual(len(errors), 1, errors)
        self.assertRegex(errors[0], r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d node 01 scrawldoor: Runtime error 5: "
                         "not a regular file: ")
        self.assertIn(shown, errors[0])
        with open(programs.file("DEBUG01.QVD"), "rb") as f:
            debug = f.read().decode("cp437").split("\r\n")
        self.assertEqual(debug[-1], "")
        self.assertTrue(all(line.startswith(" % ") for line in debug[:-1]), debug)
        self.assertTrue(any(shown in line for line in debug), debug)
        for where in (self.node.path, programs.path):
            self.assertFalse(os.path.exists(os.path.join(where, "made-by-log")))

    def test_the_wrappers_error_log_in_the_home_planted_as_a_link_or_a_fifo_is_not_written_through(self):
        home = vs.door_node(self, caller=False)
        vs.share_with_group(home.path)
        log = home.file("scrawl-errors.log")
        for kind in self.KINDS:
            with self.subTest(kind):
                self.plant(kind, log)
                # A reason of the wrapper's own: the drop file is missing.
                result = subprocess.run([WRAPPER, "--home", home.path, "--door", harness.DOOR, "--line", "stdio",
                                         "7", home.file("DOOR.SYS")],
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
                self.assertEqual(result.returncode, 4, result.stderr)
                self.assert_victim_untouched()
        # The door's rule for the wrapper's line: one line, whatever the text.
        os.remove(log)
        subprocess.run([WRAPPER, "--home", home.path, "--door", harness.DOOR, "--line", "stdio", "7",
                        home.file("DOOR.SYS\nforged line")], stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=20)
        with open(log) as f:
            lines = f.read().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].endswith(": no drop file: %sforged line" % home.file("DOOR.SYS")), lines)

    def test_the_drop_file_copied_into_the_node_never_goes_through_a_link_planted_there(self):
        home = vs.door_node(self, caller=False)
        vs.share_with_group(home.path)
        node = os.path.join(home.path, "nodes", "node5")
        os.makedirs(node)
        vs.share_with_group(node)
        bbs = self.bbs_with_a_caller_out_of_time()
        for kind in self.KINDS[:2]:
            with self.subTest(kind):
                self.plant(kind, os.path.join(node, "DOOR.SYS"))
                result = subprocess.run([WRAPPER, "--home", home.path, "--door", harness.DOOR, "5", bbs.file("DOOR.SYS")],
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assert_victim_untouched()
                copied = os.path.join(node, "DOOR.SYS")
                self.assertFalse(os.path.islink(copied))
                with open(copied, "rb") as f:
                    self.assertEqual(f.read(), bbs.read("DOOR.SYS"))

    def test_a_node_directory_that_is_a_link_or_a_file_is_refused_before_anything_goes_into_it(self):
        home = vs.door_node(self, caller=False)
        vs.share_with_group(home.path)
        nodes = os.path.join(home.path, "nodes")
        os.makedirs(nodes)
        vs.share_with_group(nodes)
        node = os.path.join(nodes, "node5")
        bbs = harness.NodeDir(screens=False)
        self.addCleanup(bbs.remove)
        bbs.write("DORINFO1.DEF", harness.dorinfo())
        cases = [
            ("a link to another user's directory", lambda: os.symlink(self.private.path, node)),
            ("a file", lambda: open(node, "w").close()),
        ]
        for what, plant in cases:
            with self.subTest(what):
                plant()
                os.lchown(node, ATTACKER, vs.BBS_GROUP)
                try:
                    result = subprocess.run([WRAPPER, "--home", home.path, "--door", harness.DOOR, "5",
                                             bbs.file("DORINFO1.DEF")],
                                            stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
                finally:
                    os.remove(node)
                self.assertEqual((result.returncode, result.stderr.decode()),
                                 (73, "scrawl-node: %s is not a directory (a symbolic link or a file stands there): "
                                      "remove it and the node is set up afresh\n" % node))
                self.assert_victim_untouched()

    def test_a_node_directory_swapped_for_a_link_while_the_wrapper_works_is_not_written_in(self):
        home = vs.door_node(self, caller=False)
        vs.share_with_group(home.path)
        node = os.path.join(home.path, "nodes", "node5")
        os.makedirs(node)
        vs.share_with_group(os.path.dirname(node))
        bbs = self.bbs_with_a_caller_out_of_time()
        bbs.write("DOOR32.SYS", b"left by an earlier caller")
        # The attacker's moment: the node is set up, the drop file about to
        # go in. A cp found first on the PATH makes the swap then.
        bbs.write("cp", ("#!/bin/sh\nmv %s %s.moved && ln -s %s %s\nexec /bin/cp \"$@\"\n"
                         % (node, node, self.private.path, node)).encode())
        os.chmod(bbs.file("cp"), 0o755)
        shutil.copy(bbs.file("DOOR32.SYS"), self.private.file("DOOR32.SYS"))  # the victim's own, to be kept
        result = subprocess.run([WRAPPER, "--home", home.path, "--door", harness.DOOR, "5", bbs.file("DOOR.SYS")],
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=20,
                                env=dict(os.environ, PATH=bbs.path + ":" + os.environ["PATH"]))
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(sorted(os.listdir(self.private.path)), ["DOOR32.SYS", "secret"])
        self.assertEqual(self.private.read("secret"), VICTIM_TEXT)
        with open(node + ".moved/DOOR.SYS", "rb") as f:
            self.assertEqual(f.read(), bbs.read("DOOR.SYS"))

    def launcher(self, home):
        """scrawl-telnet on a free port for the home, stopped after the test."""
        port, _ = vs.start_telnet_node(self, home)
        return port

    def test_the_launchers_lock_drop_file_and_log_never_go_through_what_is_planted_under_their_names(self):
        home = harness.NodeDir(screens=False)
        self.addCleanup(home.remove)
        for where in ("", "nodes", "bbs", "bbs/node1"):
            os.makedirs(os.path.join(home.path, where), exist_ok=True)
            vs.share_with_group(os.path.join(home.path, where))
        port = self.launcher(home.path)
        names = ("nodes/node1.lock", "bbs/node1/DORINFO1.DEF", "telnet-node.log")
        for kind in self.KINDS:
            with self.subTest(kind):
                for name in names:
                    self.plant(kind, os.path.join(home.path, name))
                # The lock, the drop file and the line of the call are all
                # written before the caller sees the door.
                caller = TelnetCaller(port)
                caller.expect("Press any key...")
                caller.send(" ")
                caller.expect("Your Choice?")
                caller.send("q")
                caller.expect_end()
                caller.close()
                self.assert_victim_untouched()
                lock, drop = (os.path.join(home.path, name) for name in names[:2])
                self.assertTrue(stat.S_ISREG(os.lstat(lock).st_mode))
                with open(drop, "rb") as f:
                    self.assertEqual(f.read().split(b"\r\n")[3], b"COM1", "the launcher's own drop file")

        # The drop file's directory itself a link to the victim's: no call.
        bbs = os.path.join(home.path, "bbs", "node1")
        shutil.rmtree(bbs)
        os.symlink(self.private.path, bbs)
        os.lchown(bbs, ATTACKER, vs.BBS_GROUP)
        os.remove(os.path.join(home.path, "telnet-node.log"))
        caller = TelnetCaller(port)
        caller.expect_end()
        caller.close()
        self.assert_victim_untouched()
        log = os.path.join(home.path, "telnet-node.log")

        def said():
            with open(log) as f:
                return "cannot write the drop file in %s: not a directory of its own" % bbs in f.read()
        vs.wait_for(lambda: os.path.exists(log) and said(), "the launcher's line")

class Screens(unittest.TestCase):
    """A screen that is no regular file ends the door with run-time error 5
    rather than holding it in a read that never ends."""

    def test_a_screen_linked_to_a_device_or_a_fifo_with_a_writer(self):
        cases = [
            ("the background linked to /dev/zero, shown by A", "scbkg.ans",
             lambda path: os.symlink("/dev/zero", path), True),
            ("the title a FIFO held open by a writer", "scrawl.ans", lambda path: os.mkfifo(path), False),
        ]
        for what, name, plant, after_title in cases:
            with self.subTest(what):
                node = vs.door_node(self)
                os.remove(node.file(name))
                plant(node.file(name))
                if not after_title:
                    writer = os.open(node.file(name), os.O_RDWR)
                    self.addCleanup(os.close, writer)
                with vs.CallerDoor(node) as door:
                    if after_title:
                        door.expect("Press any key...")
                        door.type_caller(" ")
                        door.expect("Your Choice?")
                        door.type_caller("a")
                    self.assertEqual(door.wait_exit(), 5, door.console.text())
                    self.assertIn("Runtime error 5: not a regular file: %s" % name, door.console.text())
                    self.assertEqual(door.terminal_mode(), door.initial_mode)


class LogLine(unittest.TestCase):
    """scrawldoor --log-line, the wrapper's way into a log."""

    def test_appends_one_line_or_says_why_not(self):
        with harness.NodeDir(screens=False) as d:
            log = d.file("errors.log")
            run = lambda *args: subprocess.run([harness.DOOR, "--log-line", *args], capture_output=True, timeout=10)
            self.assertEqual(run(log, "first\x1b[2J").returncode, 0)
            self.assertEqual(run(log, "second").returncode, 0)
            self.assertEqual(d.read("errors.log"), b"first?[2J\nsecond\n")
            os.symlink(d.file("elsewhere"), d.file("linked.log"))
            result = run(d.file("linked.log"), "x")
            self.assertEqual((result.returncode, result.stderr),
                             (1, ("scrawldoor: %s: a symbolic link, not followed\n" % d.file("linked.log")).encode()))
            self.assertFalse(os.path.lexists(d.file("elsewhere")))
            result = run(log)
            self.assertEqual((result.returncode, result.stderr),
                             (64, b"scrawldoor: --log-line needs a FILE and a TEXT (see scrawldoor --help)\n"))


if __name__ == "__main__":
    unittest.main()
