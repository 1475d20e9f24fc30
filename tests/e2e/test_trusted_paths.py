# SPDX-License-Identifier: Apache-2.0
"""The trust rule along the whole path, against a door home its group
shares as docs/door-home.md sets it up: what a member of the group can put
in the place of a directory, a link or a screen, while root's wrapper,
door, editor and monitor work there. The victim's files stay as they were
(content, mode, owner), and nothing of theirs reaches the wall or a
caller."""

import os
import re
import shutil
import signal
import socket
import stat
import subprocess
import types
import unittest

import harness
import visit_support as vs

ATTACKER, VICTIM = vs.MEMBER_A, vs.MEMBER_B
SECRET = b"root:$y$j9T$not-for-callers:19000:0:99999:7:::\n"
BAIT = "the member's bait"
REFUSED = "a directory of user %d, not of root, this program's user or the home's owner, not used"


def shared_home(test):
    """The home as docs/door-home.md shares it with the BBS's group: the
    sample copied in, then `chgrp -R bbs HOME && chmod -R g+w HOME && find
    HOME -type d -exec chmod 2775 {} + && chmod +t HOME`."""
    home = vs.door_node(test, caller=False)
    for root, dirs, files in os.walk(home.path):
        for name in [root] + [os.path.join(root, f) for f in files]:
            os.chown(name, -1, vs.BBS_GROUP)
            os.chmod(name, os.stat(name).st_mode | stat.S_IWGRP)
    for root, dirs, _ in os.walk(home.path):
        for name in [root] + [os.path.join(root, d) for d in dirs]:
            os.chmod(name, 0o2775)
    os.chmod(home.path, 0o3775)
    return home


class Victim:
    """Another user's 0700 directory, with a file of theirs under the wall's
    name (1,200 bytes, as the audit had it) and one of their notes."""

    def __init__(self, test):
        self.dir = harness.NodeDir(screens=False)
        test.addCleanup(self.dir.remove)
        self.dir.write("scrawl.dat", b"v" * 1200)
        self.dir.write("notes", b"n" * 1200)
        for name in ("scrawl.dat", "notes"):
            os.chown(self.dir.file(name), VICTIM, VICTIM)
            os.chmod(self.dir.file(name), 0o600)
        os.chown(self.dir.path, VICTIM, VICTIM)
        os.chmod(self.dir.path, 0o700)
        self.before = self.snapshot()

    def file(self, name):
        return self.dir.file(name)

    def snapshot(self):
        st = os.stat(self.dir.path)
        seen = {".": (st.st_uid, stat.S_IMODE(st.st_mode))}
        for name in sorted(os.listdir(self.dir.path)):
            st = os.lstat(self.dir.file(name))
            seen[name] = (st.st_uid, stat.S_IMODE(st.st_mode), self.dir.read(name))
        return seen

    def assert_untouched(self, test):
        test.assertEqual(self.snapshot(), self.before)


def as_member(uid, *command):
    """Runs a shell command as a member of the BBS's group; its result."""
    return subprocess.run(vs.as_member(uid) + ["sh", "-ec", " ".join(command)], capture_output=True, text=True,
                          timeout=10)


class SharedHome(unittest.TestCase):
    def setUp(self):
        vs.require_root(self, "plants directories as one member of a group against root and another user")
        self.home = shared_home(self)
        self.victim = Victim(self)
        self.bbs = harness.NodeDir(screens=False)
        self.addCleanup(self.bbs.remove)
        self.bbs.write("DORINFO1.DEF", harness.dorinfo())
        os.chmod(self.bbs.path, 0o755)
        os.chmod(self.bbs.file("DORINFO1.DEF"), 0o644)
        # The programs where every member may run them (the checkout may be
        # private to whoever runs the tests).
        self.programs = harness.NodeDir(screens=False)
        self.addCleanup(self.programs.remove)
        os.chmod(self.programs.path, 0o755)
        for program in (harness.DOOR, os.path.join(vs.TOOLS, "node-wrapper")):
            shutil.copy(program, self.programs.path)
        self.door = self.programs.file("scrawldoor")
        self.wrapper = self.programs.file("node-wrapper")

    def path(self, name):
        return self.home.file(name)

    def member(self, *command):
        result = as_member(ATTACKER, *command)
        self.assertEqual(result.returncode, 0, result.stderr)

    def wrapped(self, node=5):
        return [self.wrapper, "--home", self.home.path, "--door", self.door, str(node), self.bbs.file("DORINFO1.DEF")]

    def visit(self, argv, cwd):
        """A caller who writes an entry and quits (the wall tidied), as far as
        the door lets them: the exit code, what the caller received and the
        console (where the wrapper's and the door's reasons are)."""
        with vs.CallerDoor(types.SimpleNamespace(path=cwd), argv=argv) as door:
            try:
                door.wait_until(lambda: b"Press any key..." in door.caller_bytes or door.process.poll() is not None,
                                what="the title or the end")
                if door.process.poll() is None:
                    door.type_caller(" ")
                    door.expect("Your Choice?")
                    vs.write_entry(door.type_caller, door.expect, BAIT)
                    door.type_caller("q")
            except AssertionError:
                pass  # ended on the way: its code and reason say why
            code = door.wait_exit()
            return code, bytes(door.caller_bytes), door.console.text().replace("\n", "")

    def assert_nothing_of_the_victims_anywhere(self, received):
        self.victim.assert_untouched(self)
        self.assertNotIn(b"vvvv", received)
        self.assertNotIn(b"nnnn", received)

    def test_h1_a_nodes_or_wall_directory_a_member_made_is_refused_before_anything_goes_through_it(self):
        cases = [
            ("nodes/ of their own, the node's wall a link into the victim's directory", self.path("nodes"),
             "mkdir -p {h}/nodes/node5 && ln -s {v}/scrawl.dat {h}/nodes/node5/scrawl.dat", "nodes/node5"),
            ("wall/ of their own, its scrawl.dat a link into the victim's directory", self.path("wall"),
             "mkdir {h}/wall && ln -s {v}/scrawl.dat {h}/wall/scrawl.dat", "wall"),
            ("wall/ itself a link to the victim's directory", self.path("wall"), "ln -s {v} {h}/wall", "wall"),
        ]
        for what, refused, plant, wall in cases:
            with self.subTest(what):
                for name in ("nodes", "wall"):
                    if os.path.islink(self.path(name)):
                        os.remove(self.path(name))
                    shutil.rmtree(self.path(name), ignore_errors=True)
                self.member(plant.format(h=self.home.path, v=self.victim.dir.path))
                code, received, console = self.visit(self.wrapped(), self.home.path)
                self.assert_nothing_of_the_victims_anywhere(received)
                self.assertEqual(code, 73, console)
                if os.path.islink(refused):
                    self.assertIn("scrawl-node: %s is not a directory (a symbolic link or a file stands there)" % refused,
                                  console)
                else:
                    self.assertIn("scrawl-node: %s: %s (mend: chown root %s if it is to be trusted, else move it aside)"
                                  % (refused, REFUSED % ATTACKER, refused), console)
                self.assert_nothing_of_the_victims_anywhere(received)
                # Root's scrawl-wall, sent to that wall, tidies nothing there.
                tidy = subprocess.run([os.path.join(harness.BUILD, "scrawl-wall"), "--wall", self.path(wall), "tidy"],
                                      stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=20)
                self.victim.assert_untouched(self)
                self.assertEqual(tidy.returncode, 5, tidy.stdout + tidy.stderr)
                self.assertIn("Runtime error 5: ", tidy.stderr)

    def test_h1_the_door_itself_refuses_a_wall_directory_replaced_after_its_node_was_set_up(self):
        # Root's node, made by the wrapper for a caller who had no time left.
        shutil.copy(os.path.join(harness.DATA, "dropfiles", "repo-esterian-nonstandard-fixture", "DOOR.SYS"),
                    self.bbs.file("DOOR.SYS"))
        made = subprocess.run([self.wrapper, "--home", self.home.path, "--door", self.door, "5", self.bbs.file("DOOR.SYS")],
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        self.assertEqual(made.returncode, 2, made.stderr)
        # The sticky home keeps root's wall/ where it is...
        moved = as_member(ATTACKER, "mv", self.path("wall"), self.path("wall.old"))
        self.assertNotEqual(moved.returncode, 0, "a member renamed root's wall/ in a sticky home")
        # ...but a home of the old recipe does not: root's door is then run
        # by a BBS in the node without the wrapper.
        os.chmod(self.home.path, 0o2775)
        self.member("mv {h}/wall {h}/wall.old && mkdir {h}/wall && ln -s {v}/scrawl.dat {h}/wall/scrawl.dat".format(
            h=self.home.path, v=self.victim.dir.path))
        node = self.path("nodes/node5")
        shutil.copy(self.bbs.file("DORINFO1.DEF"), node)
        code, received, console = self.visit([self.door], node)
        self.assert_nothing_of_the_victims_anywhere(received)
        self.assertEqual(code, 5, console)
        self.assertIn("Runtime error 5: %s" % (REFUSED % ATTACKER), console)
        self.assertIn(": %s" % self.path("wall"), console)
        self.assert_nothing_of_the_victims_anywhere(received)

    def test_on_the_recipe_every_members_door_still_appends_to_erases_in_and_tidies_the_wall(self):
        # Root's nodes, made for callers who had no time left.
        shutil.copy(os.path.join(harness.DATA, "dropfiles", "repo-esterian-nonstandard-fixture", "DOOR.SYS"),
                    self.bbs.file("DOOR.SYS"))
        for node in (1, 2):
            made = subprocess.run([self.wrapper, "--home", self.home.path, "--door", self.door, str(node),
                                   self.bbs.file("DOOR.SYS")], stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
            self.assertEqual(made.returncode, 2, made.stderr)
        self.assertEqual(stat.S_IMODE(os.stat(self.path("nodes")).st_mode), 0o3775)

        def visit(member, node, text, erase=False):
            door = vs.CallerDoor(types.SimpleNamespace(path=self.home.path),
                                 argv=vs.as_member(member) + self.wrapped(node))
            with door:
                door.expect("Press any key...")
                door.type_caller(" ")
                door.expect("Your Choice?")
                vs.write_entry(door.type_caller, door.expect, text)
                if erase:
                    door.type_caller("r")
                    door.expect("[A/s/?]")
                    door.type_caller("a")
                    door.expect("<E> to erase current entry,")
                    door.type_caller("e")
                    door.expect("Entry erased!")
                    door.type_caller("q")
                    door.expect("Your Choice?")
                door.type_caller("q")
                self.assertEqual(door.wait_exit(), 0, door.console.text())

        visit(ATTACKER, 1, "member A was here")
        # B's door erases A's entry and tidies: a rename over A's wall.
        visit(VICTIM, 2, "member B was here", erase=True)
        visit(ATTACKER, 1, "member A again")
        wall = vs.entries(self.home.read("wall/scrawl.dat"))
        self.assertEqual([entry[0] for entry in wall], [["member B was here"], ["member A again"]])

    def test_a_drop_file_link_of_a_member_in_roots_node_leads_root_nowhere(self):
        # The victim's own drop file of another board, and root's, that only
        # root may read; their names must reach no caller, status line or wall.
        secret = harness.NodeDir(screens=False)
        self.addCleanup(secret.remove)
        secret.write("caller.def", harness.dorinfo(bbs="VICTIMS BBS", caller=("VICTIMPRIVATE", "NAME")))
        os.chown(secret.file("caller.def"), VICTIM, VICTIM)
        os.chmod(secret.file("caller.def"), 0o600)
        os.chown(secret.path, VICTIM, VICTIM)
        os.chmod(secret.path, 0o700)
        private = harness.NodeDir(screens=False)
        self.addCleanup(private.remove)
        private.write("root.def", harness.dorinfo(bbs="ROOTS OWN BBS", caller=("ROOTPRIVATE", "NAME")))
        os.chmod(private.file("root.def"), 0o600)
        os.chmod(private.path, 0o700)
        node = self.path("nodes/node5")
        self.assertEqual(self.visit(self.wrapped(), self.home.path)[0], 0)  # root's node, as the wrapper makes it
        refused = "Runtime error 5: a link of another user in a shared directory, not followed: "
        cases = [
            # (what, the member's plant in the node, root's command, exit, what the console says)
            ("a lowercase link beside the copy root's wrapper makes", "ln -s {v} dorinfo1.def", self.wrapped(), 0,
             None),
            ("root's door alone, DORINFO1.DEF a link to root's own file", "ln -sf {r} DORINFO1.DEF", [self.door], 5,
             refused + "DORINFO1.DEF"),
            ("root's door alone, only a lowercase link", "rm -f DORINFO1.DEF && ln -s {v} dorinfo1.def",
             [self.door], 5, refused + "dorinfo1.def"),
        ]
        for what, plant, argv, exit_code, said in cases:
            with self.subTest(what):
                for name in ("dorinfo1.def", "DORINFO1.DEF"):
                    if os.path.lexists(os.path.join(node, name)):
                        os.remove(os.path.join(node, name))
                shutil.copy(self.bbs.file("DORINFO1.DEF"), node)
                self.member("cd %s && " % node + plant.format(v=secret.file("caller.def"), r=private.file("root.def")))
                wall_before = self.home.read("wall/scrawl.dat")
                code, received, console = self.visit(argv, node if argv == [self.door] else self.home.path)
                self.assertEqual(code, exit_code, console)
                for text in (b"VICTIM", b"Victim", b"ROOT", b"Root"):
                    self.assertFalse(text in received, "%s reached the caller" % text)
                    self.assertFalse(text.decode() in console, "%s reached the status line" % text)
                    self.assertFalse(text in self.home.read("wall/scrawl.dat"), "%s reached the wall" % text)
                if said:
                    self.assertIn(said, console)
                    self.assertEqual(self.home.read("wall/scrawl.dat"), wall_before)
                else:
                    # The caller the BBS wrote the drop file for.
                    self.assertIn(b"Now returning to TEST BBS", received)
                    self.assertEqual(vs.entries(self.home.read("wall/scrawl.dat"))[-1][:2], ([BAIT], "John Smith"))
        # What --check says of such a link is then so.
        check = subprocess.run([self.wrapper, "--check", self.home.path], capture_output=True, text=True, timeout=20)
        self.assertIn("%s/dorinfo1.def: a link of user %d, not followed; mend: rm %s/dorinfo1.def" % (node, ATTACKER, node),
                      check.stdout)
        # Where nobody else may write the node, the door follows a link left
        # there as the node's own, but never a screen's: --check names only
        # the screen then.
        self.member("cd %s && ln -sfn %s scrawl.asc" % (node, private.file("root.def")))
        os.chmod(node, 0o755)
        check = subprocess.run([self.wrapper, "--check", self.home.path], capture_output=True, text=True, timeout=20)
        self.assertNotIn("dorinfo1.def", check.stdout)
        self.assertIn("%s/scrawl.asc: a link of user %d, not followed" % (node, ATTACKER), check.stdout)

    def test_h2_the_editor_saves_nothing_in_a_node_directory_a_member_made(self):
        os.makedirs(self.path("nodes"))
        os.chmod(self.path("nodes"), 0o3775)
        os.chown(self.path("nodes"), -1, vs.BBS_GROUP)
        node = self.path("nodes/node5")
        self.member("mkdir {n} && ln -s {v}/notes {n}/scrawl.cfg".format(n=node, v=self.victim.dir.path))
        result = subprocess.run([os.path.join(harness.BUILD, "scrawlcfg"), "--set", "BbsName=Hijacked"], cwd=node,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=10)
        self.assertEqual(result.returncode, 5, result.stdout + result.stderr)
        self.assertEqual(result.stderr, "Runtime error 5: %s (mend: chown root %s if it is to be trusted, else move it "
                                        "aside): %s\n" % (REFUSED % ATTACKER, node, node))
        self.assertNotIn("configuration updated", result.stdout)
        self.victim.assert_untouched(self)

    def test_m3_the_monitor_attaches_to_no_door_in_a_node_directory_a_member_made(self):
        os.makedirs(self.path("nodes"))
        os.chmod(self.path("nodes"), 0o3775)
        os.chown(self.path("nodes"), -1, vs.BBS_GROUP)
        node = self.path("nodes/node5")
        self.member("mkdir {n} && cp {h}/scrawl.cfg {h}/scrawl.ans {h}/scrawl.asc {n}/ && cp {d} {n}/".format(
            n=node, h=self.home.path, d=self.bbs.file("DORINFO1.DEF")))
        # The member's own door, with no terminal: it offers its screen on
        # console.sock, as the wrapper's doors do.
        theirs = harness.Program(vs.as_member(ATTACKER) + [self.door], node, caller=True, console=False)
        self.addCleanup(theirs.close)
        theirs.wait_caller("Press any key...")
        vs.wait_for(lambda: os.path.exists(os.path.join(node, "console.sock")), "the member's console socket")
        with harness.Program([os.path.join(harness.BUILD, "scrawl-monitor"), "--home", self.home.path, "5"],
                             self.home.path) as monitor:
            monitor.wait_until(lambda: monitor.process.poll() is not None or "Press any key" in monitor.console.text(),
                               what="the monitor to attach or end")
            # What root types at the monitor.
            monitor.type_local(" ")
            theirs.pump(1.0)
            self.assertNotIn(b"Your Choice?", theirs.caller_bytes, "root's key reached the member's door")
            self.assertEqual(monitor.wait_exit(), 77)
            self.assertIn("scrawl-monitor: %s: %s" % (node, REFUSED % ATTACKER), monitor.console.text().replace("\n", ""))


class Screens(unittest.TestCase):
    """H5: a node's screen links followed only when the link and what it
    leads to are root's, the door's user's or the home's owner's."""

    def setUp(self):
        vs.require_root(self, "plants screen links as one member of a group against root")
        self.home = shared_home(self)
        self.victim = Victim(self)
        # root's own, that no caller may read.
        self.private = harness.NodeDir(screens=False)
        self.addCleanup(self.private.remove)
        os.chmod(self.private.path, 0o700)
        self.private.write("shadow", SECRET)
        os.chmod(self.private.file("shadow"), 0o600)
        # The victim's, readable but not the door's to show.
        self.readable = harness.NodeDir(screens=False)
        self.addCleanup(self.readable.remove)
        os.chmod(self.readable.path, 0o755)
        self.readable.write("diary", SECRET)
        os.chown(self.readable.file("diary"), VICTIM, VICTIM)
        self.bbs = harness.NodeDir(screens=False)
        self.addCleanup(self.bbs.remove)
        self.wrapper = os.path.join(vs.TOOLS, "node-wrapper")

    def call(self, ansi, keys):
        """A caller through root's wrapper on node 5: the title, the menu,
        `keys`, Q. The exit code and what the caller received."""
        self.bbs.write("DORINFO1.DEF", harness.dorinfo(ansi=ansi))
        argv = [self.wrapper, "--home", self.home.path, "--door", harness.DOOR, "5", self.bbs.file("DORINFO1.DEF")]
        with vs.CallerDoor(types.SimpleNamespace(path=self.home.path), argv=argv) as door:
            door.expect("Press any key...")
            door.type_caller(" ")
            door.expect("Your Choice?")
            for key, answer in keys:
                door.type_caller(key)
                door.expect(answer)
            door.type_caller("q")
            return door.wait_exit(), bytes(door.caller_bytes)

    def test_h5_a_screen_link_of_a_member_or_to_another_users_file_sends_nothing_of_it(self):
        node = self.home.file("nodes/node5")
        self.assertEqual(self.call("1", [])[0], 0)  # root's node, set up with the home's screens
        os.chmod(node, 0o2775)  # the group's to write in, for each member's caller's drop file
        cases = [
            ("the title for an ANSI caller, to root's own file", "scrawl.ans", "1", self.private.file("shadow"),
             ATTACKER, []),
            ("the title for a plain caller, to root's own file", "scrawl.asc", "0", self.private.file("shadow"),
             ATTACKER, []),
            ("the wall's background, to root's own file", "scbkg.ans", "1", self.private.file("shadow"), ATTACKER,
             [("a", "-> "), ("\r", "Your Choice?")]),
            ("root's own link, to another user's file", "scrawl.ans", "1", self.readable.file("diary"), 0, []),
        ]
        for what, name, ansi, target, owner, keys in cases:
            with self.subTest(what):
                link = os.path.join(node, name)
                if owner == ATTACKER:
                    # The member puts it in place of the home's link.
                    result = as_member(ATTACKER, "ln -sfn", target, link)
                    self.assertEqual(result.returncode, 0, result.stderr)
                else:
                    os.remove(link)
                    os.symlink(target, link)
                code, received = self.call(ansi, keys)
                self.assertEqual(code, 0)
                self.assertNotIn(b"not-for-callers", received)
                shown = re.sub(rb"\x1b\[[0-9;]*m", b"", received)
                self.assertIn(("ShowFile Error: not shown: %s\r\n" % name.upper()).encode(), shown)
                with open(self.home.file("scrawl-errors.log")) as f:
                    log = f.read()
                if owner == ATTACKER:
                    why = "%s: a link of user %d, not of root, this program's user or the home's owner, not followed" \
                        % (link, ATTACKER)
                else:
                    why = "%s: a file of user %d, not of root, this program's user or the home's owner, not shown" \
                        % (target, VICTIM)
                self.assertEqual(log.splitlines()[-1][20:], "node 05 scrawldoor: ShowFile Error: " + why)
                os.remove(link)
                os.symlink(self.home.file(name), link)
        self.victim.assert_untouched(self)


    def test_a_configuration_link_of_a_member_is_not_followed(self):
        node = self.home.file("nodes/node5")
        self.assertEqual(self.call("1", [])[0], 0)
        os.chmod(node, 0o2775)
        # Root's own record, of another door: its names would be shown.
        self.private.write("other.cfg", harness.config_record("Root", "not-for-callers", 100, "", 50))
        os.chmod(self.private.file("other.cfg"), 0o600)
        result = as_member(ATTACKER, "ln -sfn", self.private.file("other.cfg"), os.path.join(node, "scrawl.cfg"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.bbs.write("DORINFO1.DEF", harness.dorinfo())
        argv = [self.wrapper, "--home", self.home.path, "--door", harness.DOOR, "5", self.bbs.file("DORINFO1.DEF")]
        with vs.CallerDoor(types.SimpleNamespace(path=self.home.path), argv=argv) as door:
            try:
                door.expect("Press any key...")
                door.type_caller(" ")
                door.expect("Your Choice?")
                door.type_caller("q")
            except AssertionError:
                pass  # ended before the title: its code says why
            code = door.wait_exit()
            self.assertNotIn(b"not-for-callers", bytes(door.caller_bytes))
            self.assertEqual(code, 5)
            self.assertIn("Runtime error 5: a link of another user in a shared directory, not followed: scrawl.cfg",
                          door.console.text().replace("\n", ""))


class Launcher(unittest.TestCase):
    """scrawl-telnet writes each caller's drop file only in a bbs/nodeN of
    root's, its own user's or the home's owner's."""

    def test_a_lock_or_drop_file_directory_a_member_made_gets_nothing_of_roots(self):
        vs.require_root(self, "plants a directory as one member of a group against root's launcher")
        cases = [
            ("bbs/node1 of a member, for the drop file", "bbs/node1", "cannot write the drop file"),
            ("nodes/ of a member, for the nodes' locks", "nodes", "no node taken"),
        ]
        for what, planted, said in cases:
            with self.subTest(what):
                home = shared_home(self)
                result = as_member(ATTACKER, "mkdir -p %s/%s" % (home.path, planted))
                self.assertEqual(result.returncode, 0, result.stderr)
                port = vs.free_port()
                launcher = subprocess.Popen([os.path.join(vs.TOOLS, "telnet-node"), "--dir", home.path, "--door",
                                             harness.DOOR, "--nodes", "1", str(port)], stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                            start_new_session=True)
                try:
                    vs.wait_for(lambda: vs.listening(port) or launcher.poll() is not None, "telnet-node to listen")
                    with socket.create_connection(("127.0.0.1", port), timeout=10) as caller:
                        while caller.recv(4096):
                            pass  # the call ends without a door
                    self.assertEqual(os.listdir(home.file(planted)), [])
                    log = home.file("telnet-node.log")

                    def told():
                        with open(log) as f:
                            return said in f.read()
                    vs.wait_for(lambda: os.path.exists(log) and told(), "the launcher's line")
                finally:
                    os.killpg(launcher.pid, signal.SIGTERM)
                    launcher.wait(timeout=10)


class OldRecipe(unittest.TestCase):
    """A home made by the recipe before the sticky bit: one user's home keeps
    working; where root would cross another member's directory it is
    refused with the mend, and --check names each fault and its mend."""

    def setUp(self):
        vs.require_root(self, "runs the door as members of a group and as root")
        self.home = shared_home(self)
        os.chmod(self.home.path, 0o2775)
        self.bbs = harness.NodeDir(screens=False)
        self.addCleanup(self.bbs.remove)
        os.chmod(self.bbs.path, 0o755)
        self.bbs.write("DORINFO1.DEF", harness.dorinfo())
        os.chmod(self.bbs.file("DORINFO1.DEF"), 0o644)
        shutil.copy(harness.DOOR, self.bbs.path)
        shutil.copy(os.path.join(vs.TOOLS, "node-wrapper"), self.bbs.path)

    def wrapper(self, *args):
        return [self.bbs.file("node-wrapper"), "--home", self.home.path, "--door", self.bbs.file("scrawldoor"), *args]

    def test_a_home_of_one_user_keeps_working_and_root_is_refused_another_members_node_with_the_mend(self):
        # Everything the member's, nodes/ as older wrappers made it: their
        # door makes its node and writes.
        os.makedirs(self.home.file("nodes"))
        os.chmod(self.home.file("nodes"), 0o2775)
        for root, dirs, files in os.walk(self.home.path):
            for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                os.chown(name, ATTACKER, vs.BBS_GROUP)
        door = vs.CallerDoor(types.SimpleNamespace(path=self.home.path),
                             argv=vs.as_member(ATTACKER) + self.wrapper("5", self.bbs.file("DORINFO1.DEF")))
        with door:
            door.expect("Press any key...")
            door.type_caller(" ")
            door.expect("Your Choice?")
            vs.write_entry(door.type_caller, door.expect, "one user's home")
            door.type_caller("q")
            self.assertEqual(door.wait_exit(), 0, door.console.text())
        self.assertEqual([lines for lines, _, _ in vs.entries(self.home.read("wall/scrawl.dat"))], [["one user's home"]])

        # The home given back to root, the node still the member's: root's
        # wrapper refuses it with the mend, and --check says the same.
        os.chown(self.home.path, 0, vs.BBS_GROUP)
        node = self.home.file("nodes/node5")
        result = subprocess.run(self.wrapper("5", self.bbs.file("DORINFO1.DEF")), stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=20)
        self.assertEqual(result.returncode, 73, result.stderr)
        self.assertEqual(result.stderr, "scrawl-node: %s: %s (mend: chown root %s if it is to be trusted, else move it "
                                        "aside)\n" % (self.home.file("wall"), REFUSED % ATTACKER,
                                                      self.home.file("wall")))
        check = subprocess.run(self.wrapper()[:1] + ["--check", self.home.path], capture_output=True, text=True,
                               timeout=20)
        self.assertEqual(check.returncode, 1, check.stderr)
        owned = "%s (mend: chown root {p} if it is to be trusted, else move it aside)" % (REFUSED % ATTACKER)
        links = sorted(n for n in os.listdir(node) if os.path.islink(os.path.join(node, n)))
        self.assertEqual(links, ["scbkg.ans", "scbkg.asc", "scrawl.ans", "scrawl.asc", "scrawl.cfg", "scrawl.dat"])
        self.assertEqual(check.stdout.splitlines(), [
            "%s: others may rename nodes/ and wall/ in it (mode 2775, not sticky); mend: chmod +t %s"
            % (self.home.path, self.home.path),
            "%s: %s" % (self.home.file("nodes"), owned.format(p=self.home.file("nodes"))),
            "%s: others may rename the node directories in it (mode 2775, not sticky); mend: chmod +t %s"
            % (self.home.file("nodes"), self.home.file("nodes")),
            "%s: %s" % (self.home.file("wall"), owned.format(p=self.home.file("wall"))),
            "%s: %s" % (node, owned.format(p=node)),
        ] + ["%s/%s: a link of user %d, not followed; mend: rm %s/%s (scrawl-node makes it afresh)"
             % (node, name, ATTACKER, node, name) for name in links])
        # Mended as it says, the home keeps the rule.
        for line in check.stdout.splitlines():
            subprocess.run(re.search(r"mend: (chmod \+t \S+|chown \S+ \S+|rm \S+)", line).group(1).split(), check=True)
        check = subprocess.run(self.wrapper()[:1] + ["--check", self.home.path], capture_output=True, text=True,
                               timeout=20)
        self.assertEqual((check.returncode, check.stdout), (0, "%s keeps the trust rule\n" % self.home.path))
        door = vs.CallerDoor(types.SimpleNamespace(path=self.home.path), argv=self.wrapper("5", self.bbs.file("DORINFO1.DEF")))
        with door:
            door.expect("Press any key...")
            door.type_caller(" ")
            door.expect("Your Choice?")
            door.type_caller("q")
            self.assertEqual(door.wait_exit(), 0, door.console.text())


if __name__ == "__main__":
    unittest.main()
