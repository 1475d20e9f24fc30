# SPDX-License-Identifier: Apache-2.0
"""Mistakes a new sysop makes, on the installed programs: each gives one line
that says what to do, in the error log when the door's standard error is
not the sysop's, and its exit code. Run from test_installed."""

import os
import re
import shutil
import socket
import stat
import unittest

import harness
import visit_support as vs
from installed_support import (PREFIX, SAMPLE_FILES, SAMPLES, STAMP, as_other_user, reachable_prefix, door_home, give_to_other_user,
                               other_user_name, program, run, scratch, wrapper_visit)

__all__ = ["DoorReasons", "WrapperAndLauncherReasons"]

class DoorReasons(unittest.TestCase):
    def test_a_missing_drop_file_names_the_file_and_the_directory(self):
        node = door_home(self)
        drop = scratch(self)
        node.write("scrawl.cfg", harness.config_record("Sam", "Owl", 100, drop, 50))
        cases = [([], "DORINFO1.DEF", drop), (["/DSYS"], "DOOR.SYS", drop), (["/D32"], "DOOR32.SYS", drop)]
        for args, name, where in cases:
            with self.subTest(args=args):
                result = run([program("scrawldoor")] + args, cwd=node.path)
                self.assertEqual((result.returncode, result.stderr), (4, "no %s in %s\n" % (name, where)))
        # On a stdio line standard error is the caller's: the line is in the log.
        node.write("scrawl.cfg", harness.config_record("Sam", "Owl", 100, "", 50))
        result = run([program("scrawldoor")], cwd=node.path, env=dict(os.environ, FOSSIL_COM1="stdio"))
        self.assertEqual((result.returncode, result.stdout, result.stderr), (4, "", ""))
        self.assertRegex(node.read("scrawl-errors.log").decode(),
                         r"^%s node 01 scrawldoor: no DORINFO1.DEF in %s\n$" % (STAMP, re.escape(node.path)))

    def test_the_debug_log_goes_to_the_node_when_the_programs_directory_is_not_writable(self):
        programs = scratch(self)
        shutil.copy(program("scrawldoor"), programs)
        os.chmod(programs, 0o555)
        self.addCleanup(os.chmod, programs, 0o755)
        node = scratch(self)
        shutil.copy(os.path.join(SAMPLES, "scrawl.cfg"), node)
        give_to_other_user(node)
        give_to_other_user(os.path.join(node, "scrawl.cfg"))
        result = run(as_other_user([os.path.join(programs, "scrawldoor")]), cwd=node,
                     env=dict(os.environ, QV_DEBUG="ON"))
        self.assertEqual(result.returncode, 4, result.stderr)
        self.assertNotIn("Runtime error", result.stderr)
        self.assertEqual(os.listdir(programs), ["scrawldoor"])
        with open(os.path.join(node, "DEBUG01.QVD"), "rb") as f:
            self.assertIn(b"Could not find dorinfo1.def\r\n", f.read())

    def test_the_installed_doors_debug_log_is_in_the_node_and_a_door_directorys_beside_the_door(self):
        """Run by whoever may write the programs' directory (root): an
        installed door writes nothing there; a door copied into a door
        directory of its own, one holding scrawl.cfg, logs beside itself."""
        door_directory = scratch(self)
        shutil.copy(program("scrawldoor"), door_directory)
        shutil.copy(os.path.join(SAMPLES, "scrawl.cfg"), door_directory)
        for door, beside in ((program("scrawldoor"), False), (os.path.join(door_directory, "scrawldoor"), True)):
            with self.subTest(door=door):
                node = scratch(self)
                shutil.copy(os.path.join(SAMPLES, "scrawl.cfg"), node)
                programs = os.path.dirname(door)
                before = sorted(os.listdir(programs))
                result = run([door], cwd=node, env=dict(os.environ, QV_DEBUG="ON"))
                self.assertEqual(result.returncode, 4, result.stderr)
                log = os.path.join(programs if beside else node, "DEBUG01.QVD")
                with open(log, "rb") as f:
                    self.assertIn(b"Could not find dorinfo1.def\r\n", f.read())
                self.assertFalse(os.path.exists(os.path.join(node if beside else programs, "DEBUG01.QVD")))
                if not beside:
                    self.assertEqual(sorted(os.listdir(programs)), before, "nothing beside the installed programs")

    def test_on_a_named_line_every_reason_reaches_the_error_log_and_the_caller_still_sees_a_missing_screen(self):
        home = door_home(self)
        for name in ("scrawl.ans", "scrawl.asc"):
            os.remove(home.file(name))
        bbs = harness.NodeDir(screens=False)
        self.addCleanup(bbs.remove)
        bbs.write("DORINFO1.DEF", harness.dorinfo(bbs="NIGHT OWL"))
        with wrapper_visit(home, 3, bbs.file("DORINFO1.DEF")) as door:
            door.expect("ShowFile Error: missing file: ")
            door.expect("SCRAWL.ASC")  # no .ANS there either
            door.expect("Press any key...")
            door.type_caller(" ")
            door.expect("Your Choice?\r\n")
            door.type_caller("q")
            self.assertEqual(door.wait_exit(), 0)
            self.assertNotIn("missing file", door.console.text())
        node = os.path.join(home.path, "nodes", "node3")
        self.assertRegex(home.read("scrawl-errors.log").decode(),
                         r"^%s node 03 scrawldoor: ShowFile Error: missing file: %s/SCRAWL.ASC\n$"
                         % (STAMP, re.escape(node)))

    def test_a_wall_that_is_a_directory_is_a_logged_run_time_error_for_a_reading_caller(self):
        home = door_home(self)
        os.makedirs(home.file(os.path.join("wall", "scrawl.dat")))
        bbs = harness.NodeDir(screens=False)
        self.addCleanup(bbs.remove)
        bbs.write("DORINFO1.DEF", harness.dorinfo(bbs="NIGHT OWL"))
        with wrapper_visit(home, 4, bbs.file("DORINFO1.DEF")) as door:
            door.expect("Press any key...")
            door.type_caller(" ")
            door.expect("Your Choice?\r\n")
            door.type_caller("r")
            self.assertEqual(door.wait_exit(), 5)
            self.assertNotIn(b"There's nothing on the wall yet!", bytes(door.caller_bytes))
        self.assertRegex(home.read("scrawl-errors.log").decode(),
                         r"(?m)^%s node 04 scrawldoor: Runtime error 5: not a regular file: .*scrawl\.dat$" % STAMP)

    def test_console_socket_offers_the_screen_although_the_door_has_a_terminal(self):
        home = door_home(self)
        bbs = harness.NodeDir(screens=False)
        self.addCleanup(bbs.remove)
        bbs.write("DORINFO1.DEF", harness.dorinfo())
        with wrapper_visit(home, 2, bbs.file("DORINFO1.DEF"), "--console", "socket") as door:
            door.expect("Press any key...")
            sock = os.path.join(home.path, "nodes", "node2", "console.sock")
            vs.wait_for(lambda: os.path.exists(sock), "the console socket")
            self.assertTrue(stat.S_ISSOCK(os.stat(sock).st_mode))
            # The terminal nobody watches is left alone: no screen painted there.
            self.assertEqual(door.console.text().strip(), "")
            self.assertEqual(door.terminal_mode(), door.initial_mode)
            door.type_caller(" ")
            door.expect("Your Choice?\r\n")
            door.type_caller("q")
            self.assertEqual(door.wait_exit(), 0)


    def test_an_unknown_long_option_is_named_before_anything_else(self):
        node = door_home(self)
        for argv in (["--bogus"], ["/DSYS", "--bogus"], ["--bogus=1", "/D32"]):
            with self.subTest(argv=argv):
                result = run([program("scrawldoor")] + argv, cwd=node.path)
                bogus = next(a for a in argv if a.startswith("--"))
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (64, "", "scrawldoor: unknown option %s (see scrawldoor --help)\n" % bogus))
        self.assertFalse(os.path.exists(node.file("scrawl-errors.log")))


class WrapperAndLauncherReasons(unittest.TestCase):
    def test_they_name_themselves_and_an_unknown_option_as_the_other_programs_do(self):
        cases = [([program("scrawl-node"), "--hom", "/srv", "1", "DOOR.SYS"], "scrawl-node: unknown option --hom"),
                 ([program("scrawl-node"), "--console", "tty", "1", "DOOR.SYS"],
                  "scrawl-node: --console takes socket, not tty"),
                 ([program("scrawl-node"), "--check"], "scrawl-node: --check takes one HOME and nothing after it"),
                 ([program("scrawl-telnet"), "--nodez", "3", "2323"], "scrawl-telnet: unknown option --nodez"),
                 ([program("scrawl-telnet"), "--nodes"], "scrawl-telnet: --nodes needs a value"),
                 ([program("scrawl-telnet"), "--bogus\x1b[2J", "2323"], "scrawl-telnet: unknown option --bogus?[2J")]
        for argv, reason in cases:
            with self.subTest(argv=argv[1:]):
                result = run(argv)
                name = os.path.basename(argv[0])
                self.assertEqual((result.returncode, result.stderr), (64, "%s (see %s --help)\n" % (reason, name)))

    def test_a_home_without_scrawl_cfg_names_the_installed_sample(self):
        home = scratch(self)
        bbs = scratch(self)
        with open(os.path.join(bbs, "DOOR.SYS"), "wb") as f:
            f.write(b"COM1:\r\n")
        sample = os.path.join(os.path.abspath(SAMPLES), "scrawl.cfg")
        self.assertTrue(os.path.isfile(sample), sample)
        result = run([program("scrawl-node"), "--home", home, "1", os.path.join(bbs, "DOOR.SYS")])
        self.assertEqual((result.returncode, result.stderr),
                         (73, "scrawl-node: no scrawl.cfg in %s (copy the sample %s there and edit it with scrawlcfg)\n"
                          % (home, sample)))

    def test_an_unwritable_home_is_one_line_saying_which_chown_mends_it(self):
        home = scratch(self, 0o755)
        for name in SAMPLE_FILES:
            shutil.copy(os.path.join(SAMPLES, name), home)
        bbs = scratch(self)
        with open(os.path.join(bbs, "DOOR.SYS"), "wb") as f:
            f.write(b"COM1:\r\n")
        os.chmod(os.path.join(bbs, "DOOR.SYS"), 0o644)
        if os.geteuid() != 0:
            os.chmod(home, 0o555)
            self.addCleanup(os.chmod, home, 0o755)
        user = other_user_name()
        # The page with the recipe, as installed beside the programs.
        prefix = reachable_prefix() if os.geteuid() == 0 else PREFIX
        guide = os.path.join(os.path.abspath(prefix), "share", "doc", "scrawlbox", "docs", "door-home.md")
        self.assertTrue(os.path.isfile(guide), guide)
        wanted = ("scrawl-node: %s is not writable by %s: chown -R %s %s (or chgrp + chmod 2775, see %s)\n"
                  % (home, user, user, home, guide))
        for line in ([], ["--line", "stdio"]):
            with self.subTest(line=line):
                result = run(as_other_user([program("scrawl-node"), "--home", home] + line
                                           + ["1", os.path.join(bbs, "DOOR.SYS")]))
                self.assertEqual((result.returncode, result.stderr), (73, wanted))
        self.assertFalse(os.path.exists(os.path.join(home, "nodes")))

    def test_a_port_already_taken_is_said_before_any_call_line(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen(1)
            port = taken.getsockname()[1]
            user_home = scratch(self)
            result = run([program("scrawl-telnet"), str(port)], env=dict(os.environ, HOME=user_home))
        self.assertEqual(result.returncode, 69)
        self.assertEqual(result.stderr, "scrawl-telnet: port %d is already taken on 127.0.0.1: give another PORT\n"
                         % port)

    def test_a_privileged_port_is_refused_to_another_user_in_one_line_first(self):
        with open("/proc/sys/net/ipv4/ip_unprivileged_port_start") as f:
            first_free = int(f.read())
        if first_free <= 80:
            self.skipTest("port 80 is open to every user here (ip_unprivileged_port_start %d)" % first_free)
        user_home = scratch(self)
        give_to_other_user(user_home)
        result = run(as_other_user([program("scrawl-telnet"), "80"]), env=dict(os.environ, HOME=user_home))
        self.assertEqual((result.returncode, result.stderr),
                         (77, "scrawl-telnet: port 80 is privileged (below %d): only root may listen there; give a "
                              "PORT of %d or above\n" % (first_free, first_free)))
        self.assertEqual(os.listdir(user_home), [], "nothing set up")


if __name__ == "__main__":
    unittest.main()
