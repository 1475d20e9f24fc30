# SPDX-License-Identifier: Apache-2.0
"""scrawl-wall export --output and --follow on a real system: the file a
web server or a BBS reads is always whole and follows what callers (through
the real door) and the sysop do to the wall; a follower takes no processor
time while the wall is idle, says a vanished wall once and carries on, and
ends cleanly on SIGTERM; what --output will not write through; and the
shipped systemd unit and cron lines, filled in, as they run."""

import json
import os
import shutil
import signal
import stat
import subprocess
import tempfile
import threading
import time
import unittest

import harness
import test_wall_files
import visit_support as vs

TOOL = os.path.join(harness.BUILD, "scrawl-wall")
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "follow")
# Generous beside the second the follower gathers changes in, for a loaded machine.
SETTLE = 10


def wait_for(what, timeout=SETTLE):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = what()
        if found:
            return found
        time.sleep(0.05)
    return what()


def ticks(pid):
    """The processor time of the process and its waited-for children, in clock ticks."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return sum(int(fields[i]) for i in (11, 12, 13, 14))


class Follower:
    """scrawl-wall export --follow on a node's wall, its standard error kept."""

    def __init__(self, test, node, output, *options):
        self.output = output
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([TOOL, "--wall", node.path, "export", "--output", output, "--follow"]
                                        + list(options), stdout=subprocess.DEVNULL, stderr=self.errors)
        test.addCleanup(self.errors.close)
        test.addCleanup(self.stop)

    def said(self):
        self.errors.seek(0)
        return self.errors.read().decode()

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        return self.process.wait(timeout=30)


class ReaderLoop(threading.Thread):
    """A reader that opens the file again and again, as a web server does,
    and keeps what it could not parse."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path, self.reads, self.broken, self.running = path, 0, [], True

    def run(self):
        while self.running:
            try:
                with open(self.path, "rb") as f:
                    data = f.read()
            except FileNotFoundError:
                continue
            try:
                json.loads(data)
            except ValueError:
                self.broken.append(data)
            self.reads += 1


class FollowTest(unittest.TestCase):
    def setUp(self):
        self.node = vs.door_node(self)
        self.node.write("scrawl.dat", vs.record(["The first"], "Ann", "1/2/27"))
        self.out = tempfile.mkdtemp(prefix="scrawl-out-")
        self.addCleanup(shutil.rmtree, self.out, True)
        self.json = os.path.join(self.out, "wall.json")

    def shown(self):
        try:
            with open(self.json) as f:
                return [e["lines"][0] for e in json.load(f)]
        except (FileNotFoundError, ValueError):
            return None

    def shows(self, lines):
        wait_for(lambda: self.shown() == lines)
        return self.shown()

    def test_the_file_follows_callers_and_the_sysop_and_is_never_seen_half_written(self):
        follower = Follower(self, self.node, self.json, "--format", "json")
        self.assertEqual(self.shows(["The first"]), ["The first"])
        reader = ReaderLoop(self.json)
        reader.start()

        visit = test_wall_files.Visit(self.node)
        self.addCleanup(visit.close)
        visit.write("Hello from a caller")
        self.assertEqual(self.shows(["The first", "Hello from a caller"]), ["The first", "Hello from a caller"])
        visit.erase_first()
        self.assertEqual(visit.quit(), 0)  # the trim on the way out replaces the wall by a rename
        self.assertEqual(self.shows(["Hello from a caller"]), ["Hello from a caller"])

        for n in range(3):
            self.node.write("scrawl.dat", self.node.read("scrawl.dat") + vs.record(["Burst %d" % n], "Bob", "1/3/27"))
        subprocess.run([TOOL, "--wall", self.node.path, "erase", "--mark-only", "1"], check=True,
                       capture_output=True, timeout=30)
        self.assertEqual(self.shows(["Burst 0", "Burst 1", "Burst 2"]), ["Burst 0", "Burst 1", "Burst 2"])
        subprocess.run([TOOL, "--wall", self.node.path, "tidy", "--keep", "1"], check=True, capture_output=True,
                       timeout=30)
        self.assertEqual(self.shows(["Burst 2"]), ["Burst 2"])

        reader.running = False
        reader.join(timeout=10)
        self.assertGreater(reader.reads, 0)
        self.assertEqual(reader.broken, [], "a reader saw a file half written")
        self.assertEqual(follower.stop(), 0, follower.said())
        self.assertEqual(follower.said(), "")
        self.assertEqual(os.listdir(self.out), ["wall.json"], "nothing left beside it")

    def test_a_wall_that_vanishes_is_said_once_and_followed_again_when_it_is_back(self):
        follower = Follower(self, self.node, self.json, "--format", "json")
        self.assertEqual(self.shows(["The first"]), ["The first"])
        os.rename(self.node.file("scrawl.dat"), self.node.file("away.dat"))
        self.assertTrue(wait_for(lambda: follower.said()), "a line for the vanished wall")
        time.sleep(6)  # past a retry
        self.assertEqual(follower.said(), "scrawl-wall: no wall: %s does not exist\n" % self.node.file("scrawl.dat"))
        self.assertIsNone(follower.process.poll(), "still following")
        self.assertEqual(self.shown(), ["The first"], "the last export stays")
        self.node.write("away.dat", self.node.read("away.dat") + vs.record(["Back again"], "Ann", "1/2/27"))
        os.rename(self.node.file("away.dat"), self.node.file("scrawl.dat"))
        self.assertEqual(self.shows(["The first", "Back again"]), ["The first", "Back again"])
        self.assertTrue(wait_for(lambda: follower.said().endswith("%s written again\n" % self.json)), follower.said())
        self.assertEqual(follower.stop(), 0)

    def test_a_follower_of_an_idle_wall_takes_no_processor_time(self):
        follower = Follower(self, self.node, self.json, "--format", "html")
        self.assertTrue(wait_for(lambda: os.path.exists(self.json)))
        time.sleep(2)
        before, inode = ticks(follower.process.pid), os.stat(self.json).st_ino
        time.sleep(60)
        self.assertEqual(ticks(follower.process.pid) - before, 0, "processor ticks over 60 seconds")
        self.assertEqual(os.stat(self.json).st_ino, inode, "not written again")
        # A change that ends under the follower's signal is still written whole.
        self.node.write("scrawl.dat", self.node.read("scrawl.dat") + vs.record(["Late"], "Ann", "1/2/27"))
        follower.process.send_signal(signal.SIGTERM)
        self.assertEqual(follower.process.wait(timeout=30), 0)
        with open(self.json, "rb") as f:
            self.assertTrue(f.read().endswith(b"</html>\n"))


class OutputTest(unittest.TestCase):
    def setUp(self):
        self.node = vs.door_node(self, caller=False)
        self.node.write("scrawl.dat", vs.record(["Hi"], "Ann", "1/2/27"))
        self.out = tempfile.mkdtemp(prefix="scrawl-out-")
        self.addCleanup(shutil.rmtree, self.out, True)

    def export(self, output, *options, **run):
        return subprocess.run([TOOL, "--wall", self.node.path, "export", "--output", output] + list(options),
                              capture_output=True, timeout=30, **run)

    def test_a_new_file_is_0644_less_the_umask_and_a_replaced_one_keeps_its_mode(self):
        path = os.path.join(self.out, "wall.ans")
        done = self.export(path, "--format", "ans", preexec_fn=lambda: os.umask(0o027))
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"", b""))
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o640)
        os.remove(path)
        done = self.export(path, "--format", "ans", preexec_fn=lambda: os.umask(0o002))
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o644)
        os.chmod(path, 0o604)
        self.node.write("scrawl.dat", vs.record(["Changed"], "Ann", "1/2/27"))
        self.assertEqual(self.export(path, "--format", "ans").returncode, 0)
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o604)
        with open(path, "rb") as f:
            self.assertIn(b"Changed", f.read())

    def test_exports_to_one_file_at_once_take_turns_and_no_reader_sees_half(self):
        # A follower and a cron line may write the same file: each run's
        # file beside it must not be taken by the other's.
        self.node.write("scrawl.dat", b"".join(vs.record(["Entry %d" % i, "x" * 70], "Ann", "1/2/27")
                                               for i in range(20000)))
        path = os.path.join(self.out, "wall.json")
        self.assertEqual(self.export(path, "--format", "json").returncode, 0)
        reader = ReaderLoop(path)
        reader.start()
        for _ in range(20):
            runs = [subprocess.Popen([TOOL, "--wall", self.node.path, "export", "--format", "json", "--output", path],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE) for _ in range(2)]
            for run in runs:
                _, said = run.communicate(timeout=60)
                self.assertEqual((run.returncode, said), (0, b""))
        reader.running = False
        reader.join(timeout=10)
        self.assertGreater(reader.reads, 0)
        self.assertEqual(len(reader.broken), 0, "a reader saw a file half written")
        self.assertEqual(os.listdir(self.out), ["wall.json"])

    def test_the_wall_itself_is_never_replaced_by_an_export(self):
        before = self.node.read("scrawl.dat")
        for output in (self.node.file("scrawl.dat"), self.node.file("SCRAWL.DAT")):
            done = self.export(output, "--format", "html")
            self.assertEqual(done.returncode, 64, done.stderr)
            self.assertIn(b"is the wall itself: not replaced", done.stderr)
        self.assertEqual(self.node.read("scrawl.dat"), before)

    def test_a_busy_or_missing_wall_leaves_the_old_file_and_nothing_beside_it(self):
        path = os.path.join(self.out, "wall.txt")
        self.assertEqual(self.export(path).returncode, 0)
        os.remove(self.node.file("scrawl.dat"))
        done = self.export(path)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(os.listdir(self.out), ["wall.txt"])
        with open(path) as f:
            self.assertIn("Hi", f.read())

    def test_a_link_planted_by_another_user_in_a_shared_directory_is_refused(self):
        vs.require_root(self, "plants a link as another user in a directory the BBS's group shares")
        vs.share_with_group(self.out)
        victim = os.path.join(tempfile.mkdtemp(prefix="scrawl-victim-"), "secret")
        self.addCleanup(shutil.rmtree, os.path.dirname(victim), True)
        with open(victim, "w") as f:
            f.write("keep me\n")
        os.chmod(victim, 0o600)
        path = os.path.join(self.out, "wall.html")
        subprocess.run(vs.as_member(vs.MEMBER_A) + ["ln", "-s", victim, path], check=True)
        done = self.export(path, "--format", "html")
        self.assertEqual(done.returncode, 5, done.stderr)
        self.assertIn(b"a link of another user in a shared directory, not followed", done.stderr)
        with open(victim) as f:
            self.assertEqual(f.read(), "keep me\n")
        self.assertEqual(sorted(os.listdir(self.out)), ["wall.html"])
        # A link the sysop made is followed, and what it leads to replaced.
        os.remove(path)
        target = os.path.join(self.out, "real.html")
        os.symlink(target, path)
        self.assertEqual(self.export(path, "--format", "html").returncode, 0)
        self.assertTrue(os.path.islink(path))
        with open(target, "rb") as f:
            self.assertIn(b"</html>", f.read())


class ShippedExamples(unittest.TestCase):
    """The unit and the cron lines of examples/follow, with their paths filled in."""

    def setUp(self):
        self.node = vs.door_node(self, caller=False)
        self.node.write("scrawl.dat", vs.record(["Hi"], "Ann", "1/2/27"))
        self.dir = tempfile.mkdtemp(prefix="scrawl-examples-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def filled(self, name):
        with open(os.path.join(EXAMPLES, name)) as f:
            text = f.read()
        return (text.replace("/usr/bin/scrawl-wall", os.path.abspath(TOOL))
                .replace("/srv/bbs/scrawl/wall", self.node.path)
                .replace("/srv/bbs/text", self.dir).replace("/var/www/html", self.dir)
                .replace("/etc/scrawlbox", self.dir))

    def test_the_systemd_unit_passes_systemd_analyze_verify(self):
        verify = shutil.which("systemd-analyze")
        self.assertIsNotNone(verify, "systemd-analyze is missing: tools/test installs systemd")
        unit = os.path.join(self.dir, "scrawl-wall-export@logon.service")
        with open(unit, "w") as f:
            f.write(self.filled("scrawl-wall-export@.service").replace("User=bbs", "User=root"))
        # Its Documentation= is looked up with man: the page from this tree.
        os.mkdir(os.path.join(self.dir, "man1"))
        shutil.copy(os.path.join(EXAMPLES, "..", "..", "man", "scrawl-wall.1"), os.path.join(self.dir, "man1"))
        done = subprocess.run([verify, "verify", unit], capture_output=True, timeout=60,
                              env=dict(os.environ, MANPATH=self.dir))
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertNotIn(b"scrawl-wall-export", done.stderr, done.stderr.decode())

    def test_each_settings_file_runs_as_the_unit_would_run_it(self):
        with open(os.path.join(EXAMPLES, "scrawl-wall-export@.service")) as f:
            command = next(line for line in f if line.startswith("ExecStart=")).strip()[len("ExecStart="):]
        for name in ("export-logon.conf", "export-web.conf"):
            settings = dict(line.split("=", 1) for line in self.filled(name).splitlines()
                            if line and not line.startswith("#"))
            line = command.replace("/usr/bin/scrawl-wall", os.path.abspath(TOOL)).replace(" --follow", "")
            for key, value in settings.items():
                line = line.replace("${%s}" % key, value).replace("$" + key, value)
            done = subprocess.run(line.split(), capture_output=True, timeout=30)
            self.assertEqual(done.returncode, 0, (name, line, done.stderr))
            self.assertTrue(os.path.getsize(settings["OUTPUT"]) > 0, name)

    def test_the_cron_lines_write_their_files(self):
        for line in self.filled("scrawl-wall-export.cron").splitlines():
            if not line or line.startswith("#"):
                continue
            fields = line.split()
            self.assertEqual(fields[5], "bbs", "the user field of /etc/cron.d")
            done = subprocess.run(fields[6:], capture_output=True, timeout=30)
            self.assertEqual(done.returncode, 0, (line, done.stderr))
            output = fields[fields.index("--output") + 1]
            self.assertTrue(os.path.getsize(output) > 0, line)


if __name__ == "__main__":
    unittest.main()
