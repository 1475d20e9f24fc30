# SPDX-License-Identifier: Apache-2.0
"""The files of the wall on a real system, end to end: nodes of two users
sharing one wall by the README's recipe, links planted beside the wall by
someone who may write in its directory, and names that lead to something
other than a file."""

import os
import shutil
import stat
import subprocess
import unittest

import harness
import visit_support as vs

USERS = {"a": vs.MEMBER_A, "b": vs.MEMBER_B}


def chown_tree(path, uid, gid):
    for root, dirs, files in os.walk(path):
        for name in [root] + [os.path.join(root, n) for n in dirs + files]:
            os.lchown(name, uid, gid)


class Visit:
    """One visit of the caller, from the title to the menu."""

    def __init__(self, node, argv=None):
        self.door = vs.CallerDoor(node, argv=argv)
        self.door.expect("Press any key...")
        self.door.type_caller(" ")
        self.door.expect("Your Choice?")

    def write(self, text):
        vs.write_entry(self.door.type_caller, self.door.expect, text)

    def erase_first(self):
        self.door.type_caller("r")
        self.door.expect("[A/s/?]")
        self.door.type_caller("a")
        self.door.expect("<E> to erase current entry,")
        self.door.type_caller("e")
        self.door.expect("Entry erased!")
        self.door.type_caller("q")
        self.door.expect("Your Choice?")

    def quit(self):
        self.door.type_caller("q")
        self.door.expect("Thanks for checking out the Scrawlbox!")
        return self.door.wait_exit()

    def close(self):
        self.door.close()


class SharedWall(unittest.TestCase):
    def make_node(self):
        node = vs.door_node(self)
        node.write("scrawl.cfg", harness.config_record("Sam Sysop", "Test BBS", 0, "", 255))
        return node

    def visit(self, node, argv=None):
        visit = Visit(node, argv)
        self.addCleanup(visit.close)
        return visit

    def test_nodes_of_two_users_of_one_group_share_the_wall_by_the_readme_recipe(self):
        vs.require_root(self, "runs two nodes as two users of one group")
        # The recipe: the wall's directory given to the group, set-group-ID;
        # every node's scrawl.dat a link to the wall there, which no node has
        # written yet.
        wall_dir = harness.NodeDir(screens=False)
        self.addCleanup(wall_dir.remove)
        vs.share_with_group(wall_dir.path)
        # The other users may not reach the build tree (a checkout in a
        # private directory): they run a copy of the door.
        programs = harness.NodeDir(screens=False)
        self.addCleanup(programs.remove)
        os.chmod(programs.path, 0o755)
        door = programs.file("scrawldoor")
        shutil.copy(harness.DOOR, door)
        os.chmod(door, 0o755)
        nodes, argv = {}, {}
        for name, uid in USERS.items():
            node = self.make_node()
            os.symlink(wall_dir.file("scrawl.dat"), node.file("scrawl.dat"))
            os.chmod(node.path, 0o755)
            chown_tree(node.path, uid, uid)
            nodes[name] = node
            argv[name] = vs.as_member(uid) + [door]

        first = self.visit(nodes["a"], argv["a"])
        first.write("node A was here")
        self.assertEqual(first.quit(), 0)
        # Node B writes, erases node A's entry and tidies the wall: each
        # needs the lock and the wall that node A's user made.
        second = self.visit(nodes["b"], argv["b"])
        second.write("node B was here")
        second.erase_first()
        self.assertEqual(second.quit(), 0, second.door.console.text())
        third = self.visit(nodes["a"], argv["a"])
        third.write("node A again")
        self.assertEqual(third.quit(), 0, third.door.console.text())

        wall = vs.entries(wall_dir.read("scrawl.dat"))
        self.assertEqual([entry[0] for entry in wall], [["node B was here"], ["node A again"]])
        for name in ("scrawl.dat", "scrawl.lck"):
            st = os.lstat(wall_dir.file(name))
            self.assertTrue(stat.S_ISREG(st.st_mode), name)
            self.assertEqual(st.st_gid, vs.BBS_GROUP, name)
            self.assertEqual(stat.S_IMODE(st.st_mode) & 0o060, 0o060, "%s is writable by the group" % name)
        self.assertFalse(os.path.exists(wall_dir.file("scrawl.tmp")))

    def test_a_link_planted_as_the_temporary_file_is_not_written_through(self):
        # The attack: someone who may write in the wall's directory links
        # scrawl.tmp to a file only root may write, and waits for a trim
        # by a door running as root.
        node = self.make_node()
        victim = harness.NodeDir(screens=False)
        self.addCleanup(victim.remove)
        victim.write("passwd", b"root's own\n")
        os.chmod(victim.file("passwd"), 0o644)
        node.write("scrawl.dat", b"".join(vs.record(["entry %d" % n], "SOMEONE", "3/7/94") for n in range(1, 4)))
        os.chmod(node.file("scrawl.dat"), 0o666)
        if os.geteuid() == 0:
            os.chown(node.file("scrawl.dat"), USERS["b"], USERS["b"])
        os.symlink(victim.file("passwd"), node.file("scrawl.tmp"))

        visit = self.visit(node)
        visit.erase_first()  # so that the quit tidies the wall
        self.assertEqual(visit.quit(), 0)

        self.assertEqual(victim.read("passwd"), b"root's own\n")
        st = os.stat(victim.file("passwd"))
        self.assertEqual((stat.S_IMODE(st.st_mode), st.st_uid), (0o644, os.geteuid()))
        self.assertEqual([entry[0] for entry in vs.entries(node.read("scrawl.dat"))], [["entry 2"], ["entry 3"]])
        self.assertFalse(os.path.lexists(node.file("scrawl.tmp")))


class SwappedUnderTheLock(unittest.TestCase):
    """A member of the wall's group holds the wall's lock until a door or
    scrawl-wall, both run as root, waits for it, puts a link to another
    user's file in place of the wall and lets go: that file is never
    written, and the wall that was is left as it was."""

    # More than a record, so that a mark written at entry 1 would land in it.
    VICTIM_TEXT = b"b's own, 0600\n" * 64

    def setUp(self):
        vs.require_root(self, "plants a link as one user of the wall's group against a file of another")
        self.node = vs.door_node(self)
        self.node.write("scrawl.cfg", harness.config_record("Sam Sysop", "Test BBS", 0, "", 255))
        self.wall = b"".join(vs.record(["entry %d" % n], "SOMEONE", "3/7/94") for n in (1, 2))
        self.node.write("scrawl.dat", self.wall)
        self.node.write("scrawl.lck", b"")
        for name in ("scrawl.dat", "scrawl.lck"):
            os.chown(self.node.file(name), 0, vs.BBS_GROUP)
            os.chmod(self.node.file(name), 0o664)
        # The wall's directory as the README shares it: the group's, not sticky.
        vs.share_with_group(self.node.path)
        victim_dir = harness.NodeDir(screens=False)
        self.addCleanup(victim_dir.remove)
        self.victim = victim_dir.file("secret")
        victim_dir.write("secret", self.VICTIM_TEXT)
        os.chown(self.victim, USERS["b"], USERS["b"])
        os.chmod(self.victim, 0o600)

    def hold_lock(self):
        """User a takes the lock, as `flock -x` does, and keeps it until told
        to swap the wall for a link to the victim; then lets go."""
        swap = 'read go; ln -s "$1" .x && mv -T .x scrawl.dat'
        holder = subprocess.Popen(
            vs.as_member(USERS["a"]) + ["flock", "-x", "scrawl.lck", "sh", "-c", swap, "sh", self.victim],
            cwd=self.node.path, stdin=subprocess.PIPE)
        self.addCleanup(holder.kill)
        vs.wait_for(lambda: self.lock_entries(blocked=False), "the holder's lock")
        return holder

    def lock_entries(self, blocked):
        """The flock(2) locks on scrawl.lck that /proc/locks shows: held ones,
        or those waited for."""
        ino = os.stat(self.node.file("scrawl.lck")).st_ino
        with open("/proc/locks") as f:
            lines = [line for line in f if "FLOCK" in line and line.split()[-3].endswith(":%d" % ino)]
        return [line for line in lines if ("->" in line) == blocked]

    def swap_and_release(self, holder):
        holder.communicate(b"go\n", timeout=10)
        self.assertEqual(holder.returncode, 0, "the swap failed")
        self.assertTrue(os.path.islink(self.node.file("scrawl.dat")))

    def expect_untouched(self):
        with open(self.victim, "rb") as f:
            self.assertEqual(f.read(), self.VICTIM_TEXT)
        st = os.stat(self.victim)
        self.assertEqual((stat.S_IMODE(st.st_mode), st.st_uid), (0o600, USERS["b"]))

    def test_the_door_writes_no_entry_into_the_file_a_link_swapped_in_leads_to(self):
        visit = Visit(self.node)
        self.addCleanup(visit.close)
        visit.door.type_caller("a")
        visit.door.expect("-> ")
        visit.door.type_caller("into the victim?\r\r")
        visit.door.expect("(Y/N)")
        visit.door.type_caller("y")
        visit.door.expect("anonymous? (Y/N)")
        holder = self.hold_lock()
        visit.door.type_caller("n")
        visit.door.expect("The wall is busy")
        door = visit.door
        self.swap_and_release(holder)
        # Whatever the door does next: back to the menu with the entry
        # written somewhere, or refused.
        door.wait_until(lambda: "Runtime error" in door.console.text() or b"Your Choice?" in door.caller_bytes[door.mark:],
                        what="the door to go on after the lock was let go")
        self.expect_untouched()
        self.assertEqual(door.wait_exit(), 5, door.console.text())
        self.assertIn("a link of another user in a shared directory, not followed", door.console.text())

    def test_a_root_erase_from_the_shell_writes_no_mark_into_it(self):
        holder = self.hold_lock()
        tool = subprocess.Popen([os.path.join(harness.BUILD, "scrawl-wall"), "--wall", self.node.path, "erase", "1"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(tool.kill)
        vs.wait_for(lambda: self.lock_entries(blocked=True), "scrawl-wall waiting for the lock")
        self.swap_and_release(holder)
        out, err = tool.communicate(timeout=20)
        self.expect_untouched()
        self.assertEqual(tool.returncode, 5, (out, err))
        self.assertIn(b"a link of another user in a shared directory, not followed", err)


class NotAFile(unittest.TestCase):
    """A name the door needs that leads to a FIFO, a device or a directory
    ends the door with run-time error 5, "not a regular file", naming it."""

    def setUp(self):
        self.node = vs.door_node(self)
        self.dev_lock = "/dev/scrawl.lck"
        self.remove_dev_lock()
        self.addCleanup(self.remove_dev_lock)

    def remove_dev_lock(self):
        # Only a door that followed the wall into /dev makes this file.
        if os.path.isfile(self.dev_lock) and os.path.getsize(self.dev_lock) == 0:
            os.remove(self.dev_lock)

    def fifo(self, name, writer=False):
        os.mkfifo(self.node.file(name))
        if writer:
            # Held open, so that a reader would wait for data for ever.
            fd = os.open(self.node.file(name), os.O_RDWR)
            self.addCleanup(os.close, fd)

    def expect_refused(self, door, shown):
        self.assertEqual(door.wait_exit(), 5, door.console.text())
        self.assertIn("Runtime error 5: not a regular file: %s" % shown, door.console.text())
        self.assertEqual(door.terminal_mode(), door.initial_mode)

    def test_configuration_and_drop_files_are_refused_before_anything_is_shown(self):
        drop = "DORINFO1.DEF"
        # What is planted, under which name, and the name refused: the
        # configuration's links are followed by the trust rule first, as
        # the wall's are, so the file they lead to is named.
        cases = [
            ("a FIFO as scrawl.cfg", lambda: self.fifo("scrawl.cfg"), "scrawl.cfg", "scrawl.cfg"),
            ("scrawl.cfg linked to /dev/zero", lambda: os.symlink("/dev/zero", self.node.file("scrawl.cfg")),
             "scrawl.cfg", "/dev/zero"),
            ("a FIFO with a writer as the drop file", lambda: self.fifo(drop, writer=True), drop, drop),
            ("the drop file linked to /dev/zero", lambda: os.symlink("/dev/zero", self.node.file(drop)), drop, drop),
            ("a directory as the drop file", lambda: os.mkdir(self.node.file(drop)), drop, drop),
        ]
        config = self.node.read("scrawl.cfg")
        dorinfo = self.node.read(drop)
        for what, plant, planted, shown in cases:
            with self.subTest(what):
                for name in ("scrawl.cfg", drop):
                    path = self.node.file(name)
                    if os.path.isdir(path) and not os.path.islink(path):
                        os.rmdir(path)
                    elif os.path.lexists(path):
                        os.remove(path)
                self.node.write("scrawl.cfg", config)
                self.node.write(drop, dorinfo)
                os.remove(self.node.file(planted))
                plant()
                with vs.CallerDoor(self.node) as door:
                    self.expect_refused(door, shown)
                    self.assertNotIn(b"Press any key", bytes(door.caller_bytes))

    def test_a_wall_that_is_no_file_is_refused_and_nothing_is_made_beside_it(self):
        cases = [
            ("the wall linked to /dev/null, which kept no entry", "a",
             lambda: os.symlink("/dev/null", self.node.file("scrawl.dat")), "/dev/null"),
            # A reader is told at R, never "There's nothing on the wall yet!".
            ("a FIFO as the wall, read", "r", lambda: self.fifo("scrawl.dat", writer=True), "scrawl.dat"),
            ("a directory as the wall, read", "r", lambda: os.mkdir(self.node.file("scrawl.dat")), "scrawl.dat"),
            ("the wall linked to /dev/null, read", "r",
             lambda: os.symlink("/dev/null", self.node.file("scrawl.dat")), "/dev/null"),
            ("a FIFO as the wall, written", "a", lambda: self.fifo("scrawl.dat"), "scrawl.dat"),
        ]
        for what, key, plant, shown in cases:
            with self.subTest(what):
                wall = self.node.file("scrawl.dat")
                if os.path.isdir(wall) and not os.path.islink(wall):
                    os.rmdir(wall)
                elif os.path.lexists(wall):
                    os.remove(wall)
                plant()
                visit = Visit(self.node)
                try:
                    visit.door.type_caller(key)
                    self.expect_refused(visit.door, shown)
                    self.assertNotIn(b"nothing on the wall", bytes(visit.door.caller_bytes))
                finally:
                    visit.close()
                self.assertFalse(os.path.lexists(self.dev_lock), "a lock was made among the devices")
                for name in ("scrawl.lck", "scrawl.tmp"):
                    self.assertFalse(self.node.exists(name), name)


if __name__ == "__main__":
    unittest.main()
