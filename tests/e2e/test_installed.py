# SPDX-License-Identifier: Apache-2.0
"""The programs as installed (`cmake --install` into a prefix, or the Debian
package unpacked): what lies where, the manual pages, and one visit through
each installed program, found by the wrapper and the launcher without
options, and the wall tool on the wall a visit wrote. SCRAWL_INSTALLED names the prefix; SCRAWL_STATIC_RUNTIME says how
the programs were linked."""

import gzip
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import unittest

import harness
import visit_support as vs
from test_visit_telnet import TelnetCaller
import installed_support
# The sysop's first hour, by topic: their classes run here, on the same tree.
from installed_failures import *  # noqa: F401,F403
from installed_configuration import *  # noqa: F401,F403
from installed_moderation import *  # noqa: F401,F403
from installed_editor import *  # noqa: F401,F403
from installed_letters import *  # noqa: F401,F403

PREFIX = os.environ.get("SCRAWL_INSTALLED", "")
BIN = os.path.join(PREFIX, "bin")
SAMPLES = os.path.join(PREFIX, "share", "scrawlbox")
MAN1 = os.path.join(PREFIX, "share", "man", "man1")
PROGRAMS = ["scrawldoor", "scrawlcfg", "scrawl-wall", "scrawl-monitor", "scrawl-node", "scrawl-telnet"]
SAMPLE_FILES = ["scrawl.cfg", "scrawl.ans", "scrawl.asc", "scbkg.ans", "scbkg.asc"]
# What a manual page must tell a sysop, besides its name and synopsis.
MAN_SECTIONS = ["OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS", "EXAMPLES"]
# The order of the sections every page has or may have.
MAN_ORDER = ["NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS",
             "NOTES", "EXAMPLES", "SEE ALSO"]


def setUpModule():
    if not PREFIX or not os.path.isdir(BIN):
        raise AssertionError("SCRAWL_INSTALLED must name an installed prefix (ctest installs one)")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def needed_libraries(program):
    out = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
    return [line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line]


class Layout(unittest.TestCase):
    def test_programs_samples_readme_and_a_manual_page_for_every_program(self):
        installed = os.listdir(BIN)
        self.assertEqual(sorted(set(PROGRAMS) - set(installed)), [])
        for name in installed:
            self.assertTrue(name.startswith("scrawl"), "a name that says whose it is: " + name)
            self.assertTrue(os.access(os.path.join(BIN, name), os.X_OK), name)
            self.assertTrue(any(os.path.isfile(os.path.join(MAN1, name + ".1" + z)) for z in ("", ".gz")),
                            "no manual page for " + name)
        for name in SAMPLE_FILES:
            self.assertEqual(read(os.path.join(SAMPLES, name)), read(os.path.join(harness.DEMO_NODE, name)), name)
        doc = os.path.join(PREFIX, "share", "doc", "scrawlbox")
        self.assertEqual(read(os.path.join(doc, "README.md")), read(os.path.join(harness.REPO, "README.md")))
        guide = sorted(os.listdir(os.path.join(harness.REPO, "docs")))
        self.assertEqual(sorted(os.listdir(os.path.join(doc, "docs"))), guide)
        for name in guide:
            self.assertEqual(read(os.path.join(doc, "docs", name)), read(os.path.join(harness.REPO, "docs", name)), name)
        examples = os.path.join(harness.REPO, "examples")
        for folder, _, names in os.walk(examples):
            for name in names:
                shipped = os.path.relpath(os.path.join(folder, name), examples)
                self.assertEqual(read(os.path.join(doc, "examples", shipped)), read(os.path.join(folder, name)), shipped)
        for name in ("HACKING.md", "bench", "tests"):
            self.assertFalse(os.path.exists(os.path.join(doc, name)), "a developer's file in the guide: " + name)
        examples = os.path.join(harness.REPO, "examples")
        for folder, _, names in os.walk(examples):
            for name in names:
                installed = os.path.join(doc, "examples", os.path.relpath(os.path.join(folder, name), examples))
                self.assertEqual(read(installed), read(os.path.join(folder, name)), installed)
                self.assertEqual(os.stat(installed).st_mode & 0o111, 0, "copied into place before it runs: " + installed)

    def test_the_licence_and_the_copyright_file_that_names_it(self):
        doc = os.path.join(PREFIX, "share", "doc", "scrawlbox")
        copyright = read(os.path.join(doc, "copyright")).decode()
        self.assertTrue(copyright.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"))
        self.assertIn("\nLicense: Apache-2.0\n", copyright)
        # The package leaves the text to Debian's copy, which the copyright
        # file names; any other install carries it.
        licence = os.path.join(doc, "LICENSE")
        if not os.path.exists(licence):
            self.assertIn("/usr/share/common-licenses/Apache-2.0", copyright)
            licence = "/usr/share/common-licenses/Apache-2.0"
        self.assertEqual(read(licence), read(os.path.join(harness.REPO, "LICENSE")))

    def test_the_sysops_tools_answer_help_with_their_options(self):
        # Run where no drop file is: the door's --help is never taken for one.
        options = {"scrawl-node": "--line", "scrawl-telnet": "--nodes", "scrawl-wall": "--wall",
                   "scrawl-monitor": "--home", "scrawldoor": "/DSYS", "scrawlcfg": "--set NAME=VALUE"}
        self.assertEqual(sorted(options), sorted(os.listdir(BIN)), "every installed program, and no other")
        for name, option in options.items():
            result = subprocess.run([os.path.join(BIN, name), "--help"], capture_output=True, text=True, timeout=10,
                                    cwd=tempfile.gettempdir(), stdin=subprocess.DEVNULL)
            self.assertEqual(result.returncode, 0, name)
            self.assertIn(option, result.stdout, name)

    def test_the_programs_say_their_version(self):
        with open(os.path.join(harness.REPO, "CMakeLists.txt")) as f:
            version = re.search(r"project\(Scrawlbox VERSION (\S+)", f.read()).group(1)
        for name in sorted(os.listdir(BIN)):
            result = subprocess.run([os.path.join(BIN, name), "--version"], capture_output=True, text=True,
                                    timeout=10, cwd=tempfile.gettempdir(), stdin=subprocess.DEVNULL)
            self.assertEqual((result.returncode, result.stdout), (0, "%s (Scrawlbox) %s\n" % (name, version)), name)

    def test_the_programs_carry_the_cxx_run_time_when_linked_to_copy(self):
        static = os.environ.get("SCRAWL_STATIC_RUNTIME", "").upper() in ("ON", "1", "TRUE", "YES")
        programs = [name for name in os.listdir(BIN) if read(os.path.join(BIN, name))[:4] == b"\x7fELF"]
        self.assertEqual(sorted(set(PROGRAMS) - set(programs) - {"scrawl-node", "scrawl-telnet"}), [])
        for name in programs:
            libraries = needed_libraries(os.path.join(BIN, name))
            with self.subTest(program=name, libraries=libraries):
                self.assertIn("libc.so.6", libraries)
                self.assertEqual(any(lib.startswith(("libstdc++", "libgcc_s")) for lib in libraries), not static)

    def test_manual_pages_have_one_header_the_release_and_one_order_of_sections(self):
        with open(os.path.join(harness.REPO, "CMakeLists.txt")) as f:
            version = re.search(r"project\(Scrawlbox VERSION (\S+)", f.read()).group(1)
        with open(os.path.join(harness.REPO, "NEWS")) as f:
            released = re.search(r"^%s \((\d{4}-\d\d-\d\d)\)$" % re.escape(version), f.read(), re.M)
        self.assertIsNotNone(released, "NEWS has no entry of " + version)
        for page in sorted(os.listdir(MAN1)):
            with self.subTest(page=page):
                opened = gzip.open if page.endswith(".gz") else open
                with opened(os.path.join(MAN1, page), "rt") as f:
                    source = f.read()
                name = page.split(".")[0]
                self.assertEqual(re.search(r"^\.TH .*", source, re.M).group(0),
                                 '.TH %s 1 %s "Scrawlbox %s" "Scrawlbox manual"'
                                 % (name.upper().replace("-", "\\-"), released.group(1), version))
                headings = re.findall(r"^\.SH (.*)$", source, re.M)
                self.assertEqual(headings, [h for h in MAN_ORDER if h in headings])

    def test_news_has_its_title_then_entries_newest_first_each_of_items(self):
        with open(os.path.join(harness.REPO, "NEWS")) as f:
            lines = f.read().split("\n")
        underlined = [(n, lines[n - 1]) for n, line in enumerate(lines) if n and re.fullmatch(r"=+|-+", line)]
        self.assertEqual(underlined[0], (1, "Scrawlbox: what changed, release by release"), lines[:3])
        entries = [heading for n, heading in underlined[1:]]
        for n, heading in underlined[1:]:
            with self.subTest(entry=heading):
                self.assertRegex(heading, r"^(Not yet released|\d+\.\d+\.\d+ \(\d{4}-\d\d-\d\d\))$")
                self.assertEqual(lines[n], "-" * len(heading))
        released = [tuple(map(int, h.split()[0].split("."))) for h in entries if h[0].isdigit()]
        self.assertEqual(released, sorted(released, reverse=True), "the newest release on top")
        self.assertNotIn("Not yet released", entries[1:], "only the entry on top is not yet released")

    def test_manual_pages_render_without_a_warning_and_tell_what_a_sysop_needs(self):
        env = dict(os.environ, MANWIDTH="80", LANG="C.UTF-8", MAN_KEEP_FORMATTING="")
        for page in sorted(os.listdir(MAN1)):
            path = os.path.join(MAN1, page)
            with self.subTest(page=page):
                # --warnings=w: groff's -ww, every warning it has.
                man = subprocess.run(["man", "--warnings=w", "-l", path], capture_output=True, text=True, env=env)
                self.assertEqual((man.returncode, man.stderr), (0, ""))
                headings = [line for line in man.stdout.splitlines() if line and not line[0].isspace()]
                for section in ["NAME", "SYNOPSIS", "DESCRIPTION"] + MAN_SECTIONS + ["SEE ALSO"]:
                    self.assertIn(section, headings)


class InstalledVisits(unittest.TestCase):
    def door_home(self):
        return installed_support.door_home(self)

    def test_a_visit_through_the_wrapper_runs_the_door_beside_it_and_the_wall_tool_lists_it(self):
        home = self.door_home()
        bbs = harness.NodeDir(screens=False)
        self.addCleanup(bbs.remove)
        bbs.write("DORINFO2.DEF", harness.dorinfo(bbs="NIGHT OWL", caller=("ANNA", "INSTALL")))
        ours, theirs = socket.socketpair()
        argv = [os.path.join(BIN, "scrawl-node"), "--home", home.path, "--line", "fd:%d" % theirs.fileno(),
                "2", bbs.file("DORINFO2.DEF")]
        env = {"SCRAWL_DOOR": ""}  # a door named by the environment would not be the one beside it
        with vs.CallerDoor(home, argv=argv, sockets=(ours, theirs), line_variable=False, env=env) as door:
            door.expect("Press any key...")
            self.assertEqual(os.path.realpath("/proc/%d/exe" % door.process.pid),
                             os.path.realpath(os.path.join(BIN, "scrawldoor")))
            door.type_caller(" ")
            door.expect("Your Choice?\r\n")
            vs.write_entry(door.type_caller, door.expect, "Installed and working", menu="Your Choice?\r\n")
            door.type_caller("q")
            door.expect("Now returning to NIGHT OWL\r\n")
            self.assertEqual(door.wait_exit(), 0)
        wall = read(os.path.join(home.path, "wall", "scrawl.dat"))
        self.assertEqual([(e[0], e[1]) for e in vs.entries(wall)], [(["Installed and working"], "Anna Install")])

        listed = subprocess.run([os.path.join(BIN, "scrawl-wall"), "--wall", os.path.join(home.path, "wall"), "list"],
                                capture_output=True, text=True, timeout=20)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertRegex(listed.stdout, r"^1 +\S+ +Anna Install +Installed and working\n$")

    def test_a_telnet_visit_through_the_launcher_fills_its_home_from_the_samples(self):
        user_home = tempfile.mkdtemp(prefix="scrawl-user-")
        self.addCleanup(shutil.rmtree, user_home, True)
        env = {k: v for k, v in os.environ.items() if k != "XDG_DATA_HOME"}
        env["HOME"] = user_home
        for attempt in range(5):
            port = vs.free_port()
            launcher = subprocess.Popen([os.path.join(BIN, "scrawl-telnet"), str(port)], env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
            vs.wait_for(lambda: vs.listening(port) or launcher.poll() is not None, "scrawl-telnet to listen")
            if launcher.poll() is None:
                break
        else:
            self.fail("scrawl-telnet did not start")
        self.addCleanup(lambda: (os.killpg(launcher.pid, signal.SIGTERM), launcher.wait(timeout=10)))

        def call(bbs):
            caller = TelnetCaller(port)
            self.addCleanup(caller.close)
            caller.expect("Press any key...")
            caller.send(" ")
            caller.expect("Welcome to the Scrawlbox, ")
            caller.expect("Telnet Caller")
            caller.expect("Your Choice?\r\n")
            caller.send("q")
            caller.expect("Thanks for checking out the Scrawlbox!")
            caller.expect("Now returning to %s\r\n" % bbs)
            caller.expect_end()

        call("Demo BBS")
        home = os.path.join(user_home, ".local", "share", "scrawlbox", "telnet-node")
        for name in SAMPLE_FILES:
            self.assertEqual(read(os.path.join(home, name)), read(os.path.join(SAMPLES, name)), name)
        log = os.path.join(home, "telnet-node.log")
        vs.wait_for(lambda: "node 1: exit 0" in read(log).decode(), "the call in the log")
        # The names are the configuration's: the launcher's drop file leaves them out.
        self.assertEqual(read(os.path.join(home, "bbs", "node1", "DORINFO1.DEF")).split(b"\r\n")[:4],
                         [b"", b"", b"", b"COM1"])
        edited = subprocess.run([os.path.join(BIN, "scrawlcfg"), "--set", "BbsName=Night Owl BBS"], cwd=home,
                                capture_output=True, text=True, timeout=20)
        self.assertEqual(edited.returncode, 0, edited.stderr)
        call("Night Owl BBS")

    def test_the_editor_saves_the_sample_configuration_unchanged(self):
        node = self.door_home()
        with harness.Program([os.path.join(BIN, "scrawlcfg")], node.path) as editor:
            editor.wait_console("Configuration Editor")
            editor.wait_until(lambda: editor.console.cell(7, 15).data == "Q", what="the menu")
            editor.type_local(b"\x1b[A\r")  # up to QUIT TO DOS, which saves
            self.assertEqual(editor.wait_exit(), 0)
            self.assertIn("Scrawlbox configuration updated.", editor.console.text())
        self.assertEqual(node.read("scrawl.cfg"), read(os.path.join(SAMPLES, "scrawl.cfg")))


if __name__ == "__main__":
    unittest.main()
