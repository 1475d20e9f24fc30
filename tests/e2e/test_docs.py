# SPDX-License-Identifier: Apache-2.0
"""The sysop's guide works as written: the command of every marked block in
docs/ is run on the installed programs (SCRAWL_INSTALLED, as
test_installed). A block's opening fence carries its mark after the
language: run=stdio, fd, tcp or door32 for a door command a BBS runs, with
the caller on that line (drop=NAME when the command does not name the drop
file); run=stdio-script for a wrapper script the BBS runs so; run=magicka
for a script Magicka runs as its doors.ini on the page says (magicka_bbs);
run=enigma-event for an ENiGMA½ scheduled event, whose screen the page's
art entry then shows a 24-line caller above its pause prompt; run=shell for
commands a sysop types, which must succeed one after the other in the order
of their page; run=none for a piece of a BBS's own configuration; test=NAME
for commands that need what no test can give them as written (a terminal, a
user of the BBS's), which the end-to-end test NAME runs its way. The page of
recipes holds no block without one.

Played as the BBS plays it: the BBS's codes for the node, the drop file,
the handle and the port are filled in, the package's /usr/bin/scrawl... and
/usr/share/scrawlbox are the installed prefix's, and /srv/bbs/scrawl a door home filled from the installed
samples; for the shell's commands the home has a wall of three entries and
node 2 a wall of its own, and ~ is a scratch directory."""

import json
import os
import re
import shlex
import shutil
import socket
import stat
import subprocess
import tempfile
import unittest

import harness
import magicka_bbs
import visit_support as vs
from test_visit_door32 import door32

PREFIX = os.environ.get("SCRAWL_INSTALLED", "")
DOCS = os.path.join(harness.REPO, "docs")
RECIPES = "bbs-packages.md"
SAMPLE_FILES = ["scrawl.cfg", "scrawl.ans", "scrawl.asc", "scbkg.ans", "scbkg.asc"]
DOOR_SYS = os.path.join(harness.DATA, "dropfiles", "repo-cycon-1994-caps-sec255", "DOOR.SYS")
TELNET_OFFER = b"\xff\xfb"  # IAC WILL: the door speaks telnet on the line
FENCE = re.compile(r"^ *```(\S*)([^\n]*)\n(.*?)^ *```[ \t]*$", re.M | re.S)
DOOR_KINDS = ("stdio", "fd", "tcp", "door32", "stdio-script", "magicka")
OTHER_KINDS = ("shell", "none", "enigma-event")
# The BBSes' codes, by what they stand for.
NODE_CODES = ("%#", "%N", "{node}", "NODE")
DROP_CODES = ("%f", "%R", "{dropFilePath}")
HANDLE_CODES = ("%H", "HANDLE")
PORT_CODES = ("{srvPort}", "%Z", "PORT")


def setUpModule():
    if not PREFIX or not os.path.isdir(os.path.join(PREFIX, "bin")):
        raise AssertionError("SCRAWL_INSTALLED must name an installed prefix (ctest installs one)")


def blocks(page):
    """(language, marks, text, line number) of each fenced block."""
    with open(os.path.join(DOCS, page)) as f:
        source = f.read()
    for found in FENCE.finditer(source):
        marks = dict(word.split("=", 1) for word in found.group(2).split() if "=" in word)
        yield found.group(1), marks, found.group(3), source.count("\n", 0, found.start()) + 1


def indented_blocks(page):
    """Line numbers of code blocks indented by four spaces, outside fences."""
    with open(os.path.join(DOCS, page)) as f:
        lines = f.read().split("\n")
    found, fenced, before = [], False, ""
    for n, line in enumerate(lines, start=1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
        elif not fenced and line.startswith("    ") and before.strip() == "":
            found.append(n)
        before = line
    return found


def command_of(language, text):
    """The argv (and directory) a block's BBS runs: an hjson door entry's
    cmd, args and cwd, or a shell command line."""
    if language == "hjson":
        cmd = re.search(r"^\s*cmd:\s*(\S+)", text, re.M).group(1)
        args = json.loads(re.search(r"^\s*args:\s*(\[.*\])", text, re.M).group(1))
        cwd = re.search(r"^\s*cwd:\s*(\S+)", text, re.M)
        return [cmd] + args, cwd.group(1) if cwd else None
    [line] = [line for line in text.split("\n") if line.strip()]
    return shlex.split(line), None


class Bbs:
    """What the recipes' codes stand for on this machine."""

    def __init__(self, test):
        self.home = harness.NodeDir(screens=False)
        test.addCleanup(self.home.remove)
        for name in SAMPLE_FILES:
            shutil.copy(os.path.join(PREFIX, "share", "scrawlbox", name), self.home.path)
        self.temp = harness.NodeDir(screens=False)
        test.addCleanup(self.temp.remove)
        self.values = {}

    def drop_file(self, name, handle=None):
        """Writes the drop file `name` names (DOOR.SYS, DORINFO1.DEF, DOOR32.SYS,
        any case) and gives its path."""
        upper = name.upper()
        if upper == "DOOR.SYS":
            with open(DOOR_SYS, "rb") as f:
                data = f.read()
        elif upper.startswith("DORINFO"):
            data = harness.dorinfo()
        elif upper == "DOOR32.SYS":
            data = door32(2 if handle is not None else 0, handle if handle is not None else -1)
        else:
            raise AssertionError("a drop file the test cannot write: " + name)
        self.temp.write(name, data)
        return self.temp.file(name)

    def places(self, text):
        """The installed programs and the door home where the guide has them."""
        text = text.replace("/usr/bin/scrawl", os.path.join(PREFIX, "bin", "scrawl"))
        text = text.replace("/usr/share/scrawlbox/", os.path.join(PREFIX, "share", "scrawlbox") + "/")
        return text.replace("/srv/bbs/scrawl", self.home.path)

    def fill(self, word, drop):
        """One word of a command with the BBS's codes filled in."""
        word = self.places(word)
        path = re.fullmatch(r"(/bbs/temp/NODE|/path/to/node)/(\S+)", word)
        if path or word in DROP_CODES:
            return drop(path.group(2) if path else None)
        for codes, key in ((NODE_CODES, "node"), (HANDLE_CODES, "handle"), (PORT_CODES, "port")):
            for code in codes:
                if code in word:
                    word = word.replace(code, str(self.values[key]))
        return word


def anchors(path):
    """The anchors of a page's headings, as GitHub makes them."""
    with open(path) as f:
        headings = re.findall(r"^#+ (.*)$", f.read(), re.M)
    return {re.sub(r"[^\w\- ]", "", h.strip().lower()).replace(" ", "-") for h in headings}


class Links(unittest.TestCase):
    def test_every_link_of_the_guide_leads_to_a_page_and_a_heading_there(self):
        pages = [os.path.join(harness.REPO, "README.md")] + [os.path.join(DOCS, p) for p in sorted(os.listdir(DOCS))]
        for page in pages:
            with open(page) as f:
                links = re.findall(r"\]\(([^)\s]+)\)", f.read())
            for link in links:
                if re.match(r"[a-z]+:", link):
                    continue
                with self.subTest(page=os.path.basename(page), link=link):
                    target, _, anchor = link.partition("#")
                    path = os.path.normpath(os.path.join(os.path.dirname(page), target)) if target else page
                    self.assertTrue(os.path.exists(path), "no " + path)
                    if anchor:
                        self.assertIn(anchor, anchors(path))


class Recipes(unittest.TestCase):
    def test_every_block_of_the_recipes_page_is_marked(self):
        self.assertEqual(indented_blocks(RECIPES), [], "commands the test cannot see: fence them, with a mark")
        for language, marks, text, line in blocks(RECIPES):
            with self.subTest(line=line):
                self.assertTrue(marks.get("run") in DOOR_KINDS + OTHER_KINDS or "test" in marks, marks)

    def test_a_block_run_by_another_test_names_one_there_is(self):
        for page in sorted(os.listdir(DOCS)):
            for language, marks, text, line in blocks(page):
                if "test" in marks:
                    with self.subTest(page=page, line=line):
                        name = marks["test"]
                        self.assertTrue(name.startswith("e2e.test_"), name)
                        self.assertTrue(os.path.isfile(os.path.join(harness.REPO, "tests", "e2e", name[4:] + ".py")), name)

    def test_the_door_commands_run_as_the_bbs_runs_them(self):
        ran = 0
        for page in sorted(os.listdir(DOCS)):
            for language, marks, text, line in blocks(page):
                if marks.get("run") in DOOR_KINDS:
                    with self.subTest(page=page, line=line):
                        if marks["run"] == "magicka":
                            self.magicka(page, text)
                        else:
                            self.visit(language, marks, text)
                        ran += 1
        self.assertGreater(ran, 0, "no recipe found")

    def test_an_enigma_event_writes_a_logon_screen_that_fits_above_the_pause_prompt(self):
        ran = 0
        for page in sorted(os.listdir(DOCS)):
            for language, marks, text, line in blocks(page):
                if marks.get("run") == "enigma-event":
                    ran += 1
                    with self.subTest(page=page, line=line):
                        self.enigma_event(page, text)
        self.assertGreater(ran, 0, "no event found")

    def test_the_sysops_commands_succeed_in_the_order_of_their_page(self):
        for page in sorted(os.listdir(DOCS)):
            commands = [(text, line) for language, marks, text, line in blocks(page) if marks.get("run") == "shell"]
            if commands:
                with self.subTest(page=page):
                    self.shell(commands)

    def visit(self, language, marks, text):
        kind = marks["run"]
        bbs = Bbs(self)
        bbs.values["node"] = 1
        listener = caller_sock = None
        theirs = None
        if kind in ("fd", "door32"):
            ours, theirs = socket.socketpair()
            bbs.values["handle"] = theirs.fileno()
        if kind == "tcp":
            listener = socket.socket()
            self.addCleanup(listener.close)
            listener.bind(("127.0.0.1", 0))
            listener.listen(1)
            listener.settimeout(10)
            bbs.values["port"] = listener.getsockname()[1]

        def drop(name):
            name = name or marks.get("drop")
            self.assertIsNotNone(name, "the recipe names no drop file: give drop=NAME")
            return bbs.drop_file(name, bbs.values.get("handle") if name.upper() == "DOOR32.SYS" else None)

        if kind == "stdio-script":
            argv, cwd = self.script(bbs, text), None
            argv += ["1", drop(None)]
        else:
            argv, cwd = command_of(language, text)
            argv = [bbs.fill(word, drop) for word in argv]
        cwd = bbs.fill(cwd, drop) if cwd else bbs.home.path
        # The door beside the wrapper, as installed; the programs on the PATH.
        env = {"SCRAWL_DOOR": "", "PATH": os.path.join(PREFIX, "bin") + os.pathsep + os.environ["PATH"]}

        if kind in ("stdio", "stdio-script"):
            door = harness.Program(argv, cwd, env=env)
            send, seen = door.type_local, lambda: door.console_bytes
        elif theirs is not None:
            door = vs.CallerDoor(bbs.home, argv=argv, sockets=(ours, theirs), line_variable=False, env=env)
            send, seen = door.type_caller, lambda: door.caller_bytes
        else:
            door = vs.VisitProgram(argv, cwd, env=env)
            self.addCleanup(door.close)
            caller_sock, _ = listener.accept()
            door.attach(caller_sock)
            send, seen = door.type_caller, lambda: door.caller_bytes
        with door:
            self.title_menu_and_quit(door, send, seen)
            if kind in ("fd", "tcp"):
                line = next((word for word in argv if word.startswith(("fd:", "tcp:"))), "")
                self.assertEqual(TELNET_OFFER in seen(), line.endswith(",telnet"), "telnet only on a telnet line")
        self.no_error_on_the_way(bbs)

    def title_menu_and_quit(self, door, send, seen):
        door.wait_until(lambda: b"Press any key..." in seen(), what="the title")
        send(" ")
        door.wait_until(lambda: b"Your Choice?" in seen(), what="the menu")
        self.assertIn(b"Welcome to the Scrawlbox, ", seen())
        send("q")
        door.wait_until(lambda: b"Thanks for checking out the Scrawlbox!" in seen(), what="the goodbye")
        self.assertEqual(door.wait_exit(), 0)

    def no_error_on_the_way(self, bbs):
        error_log = bbs.home.file("scrawl-errors.log")
        if os.path.exists(error_log):
            with open(error_log) as f:
                self.assertEqual(f.read(), "", "no error on the way")

    def magicka(self, page, text):
        """The script as Magicka runs the door its doors.ini names: the
        caller relayed from the pseudo-terminal, the socket inherited too."""
        ini = [t for language, marks, t, line in blocks(page) if language == "ini" and "[Scrawlbox]" in t]
        self.assertEqual(len(ini), 1, "one doors.ini section on the page")
        settings = dict(re.findall(r"^(\w+)\s*=\s*(.*?)\s*$", ini[0], re.M))
        self.assertEqual((settings.get("stdio"), settings.get("codepage")), ("true", "CP437"), settings)
        bbs = Bbs(self)
        magicka_dir = harness.NodeDir(screens=False)
        self.addCleanup(magicka_dir.remove)
        here = lambda words: bbs.places(words).replace("/srv/bbs/magicka", magicka_dir.path)
        script = here(settings["command"])
        self.assertTrue(script.startswith(magicka_dir.path + "/"), "the script lives in Magicka's directory")
        with open(script, "w") as f:
            f.write(here(text))
        os.chmod(script, 0o755)
        door = magicka_bbs.MagickaDoor(script, magicka_dir.path,
                                       env={"PATH": os.path.join(PREFIX, "bin") + os.pathsep + os.environ["PATH"]})
        self.addCleanup(door.close)
        self.title_menu_and_quit(door, door.type_caller, lambda: door.received)
        # DOOR.SYS names no BBS, and DOOR32.SYS's "Magicka 0.10" is none.
        self.assertIn(b"Now returning to Demo BBS\r\n", door.received)
        self.assertEqual(bytes(door.received), bytes(door.relayed),
                         "the caller got only what Magicka relayed: the door left the socket alone")
        # Magicka's menu follows on the socket the door was given too.
        door.bbs_side.sendall(b"Magicka's menu")
        door.wait_until(lambda: door.received.endswith(b"Magicka's menu"), "Magicka's menu after the door")
        self.no_error_on_the_way(bbs)

    def enigma_event(self, page, text):
        """The event's command as ENiGMA½'s scheduler runs it, on a wall of 40
        entries; then the screen the page's art entry shows, its pause
        prompt on the last row of a 24-line caller."""
        action = re.search(r"^\s*action:\s*@execute:(\S+)\s*$", text, re.M).group(1)
        args = json.loads(re.search(r"^\s*args:\s*(\[.*\])\s*$", text, re.M).group(1))
        [entry] = [t for language, marks, t, line in blocks(page) if re.search(r"^\s*art:", t, re.M)]
        art = re.search(r"^\s*art:\s*(\w+)\s*$", entry, re.M).group(1)
        self.assertRegex(entry, r"config:\s*\{\s*pause:\s*true\s*\}", "the screen waits for a key")
        bbs = Bbs(self)
        os.makedirs(bbs.home.file("wall"))
        bbs.home.write("wall/scrawl.dat", b"".join(vs.record(["entry %d" % n, "its second line"], "MARY JONES",
                                                            "12/31/93") for n in range(1, 41)))
        enigma = harness.NodeDir(screens=False)
        self.addCleanup(enigma.remove)
        os.makedirs(enigma.file("art/general"))
        args = [bbs.places(arg).replace("/opt/enigma-bbs", enigma.path) for arg in args]
        done = subprocess.run([bbs.places(action)] + args, cwd=enigma.path, capture_output=True, text=True,
                              timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(sorted(os.listdir(enigma.file("art/general"))), [art + ".ANS"], "no half-made file left")
        shown = enigma.read("art/general/" + art + ".ANS")
        first = re.sub(rb"\x1b\[[0-9;]*m", b"", shown.split(b"\r\n")[0]).decode("cp437")
        self.assertRegex(first, r"^MARY JONES: entry \d+$")
        self.assertLess(int(first.split()[-1]), 30, "the screen holds the newest entries that fit")
        screen = vs.BbsScreen(rows=24)
        screen.feed(b"\x1b[2J" + shown + b"Press any key to continue")
        self.assertEqual(screen.row(24), "Press any key to continue")
        self.assertEqual(screen.row(23), "MARY JONES: entry 40", "the newest entry above the prompt")
        self.assertEqual(screen.row(1), first, "the oldest shown is not lost off the top")

    def script(self, bbs, text):
        """A wrapper script of the sysop's, its node directory made beforehand."""
        node = os.path.join(bbs.home.path, "nodes", "node1")
        os.makedirs(node)
        for name in SAMPLE_FILES:
            shutil.copy(bbs.home.file(name), node)
        path = bbs.home.file("my-wrapper")
        with open(path, "w") as f:
            f.write(bbs.places(text))
        os.chmod(path, stat.S_IRWXU)
        return [path]

    def shell(self, commands):
        bbs = Bbs(self)
        os.makedirs(bbs.home.file("wall"))
        bbs.home.write("wall/scrawl.dat", b"".join(vs.record(["entry %d" % n], "MARY JONES", "12/31/93")
                                                    for n in range(1, 4)))
        os.makedirs(bbs.home.file("nodes/node2"))
        bbs.home.write("nodes/node2/scrawl.dat", vs.record(["from node 2"], "JOHN SMITH", "1/5/94"))
        env = dict(os.environ, HOME=bbs.temp.path,
                   PATH=os.path.join(PREFIX, "bin") + os.pathsep + os.environ["PATH"])
        for text, line in commands:
            script = bbs.places(text)
            done = subprocess.run(["bash", "-euo", "pipefail", "-c", script], cwd=bbs.temp.path, env=env,
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 0, "line %d:\n%s\n--- stdout ---\n%s--- stderr ---\n%s"
                             % (line, script, done.stdout, done.stderr))


if __name__ == "__main__":
    unittest.main()
