# SPDX-License-Identifier: Apache-2.0
"""The programs and their pages agree: every option a program's --help
names is on its manual page and on its page of the guide, with each value
the help lists (`--format text|json|...`), and so is every command of
scrawl-wall; every option that a manual page or a page of docs/ names is
one its program takes, with a value its help lists, and every scrawl-wall
command one it has. The programs are the installed ones (SCRAWL_INSTALLED).

An option on a page belongs to the program named before it in the same
command or sentence, else to the page's own program (PAGES), else, on a
page of no program, to any program that takes it. A command of another
program (`cmake --install`, `cp -r`) is passed over, and so is an option
quoted as one refused ("unknown option --nodez")."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

import harness

PREFIX = os.environ.get("SCRAWL_INSTALLED", "")
BIN = os.path.join(PREFIX, "bin")
DOCS = os.path.join(harness.REPO, "docs")
# An option no program has: the programs must refuse it by name.
BOGUS = "--no-such-option"
# Each program and the page of the guide that gives its options.
PAGES = {"scrawldoor": "drop-files.md", "scrawlcfg": "editor.md", "scrawl-wall": "scrawl-wall.md",
         "scrawl-monitor": "scrawl-monitor.md", "scrawl-node": "door-home.md", "scrawl-telnet": "telnet.md"}
# The source tree's names of the installed scripts.
ALIASES = {"node-wrapper": "scrawl-node", "telnet-node": "scrawl-telnet"}
LONG = re.compile(r"--[a-z0-9][a-z0-9-]*")
SHORT = re.compile(r"-[A-Za-z][A-Za-z0-9]*")
DOS_SWITCH = re.compile(r"[/-]D[A-Z0-9]+")
VALUES = re.compile(r"[a-z0-9]+(?:\|[a-z0-9]+)+")
VALUE = re.compile(r"[a-z][a-z0-9]*")
# "--format is text, json or ans": a list of the values in words.
ENUMERATION = re.compile(r"(?:is|takes|one of)\s+((?:[a-z0-9]+,\s+)*[a-z0-9]+,?\s+or\s+[a-z0-9]+)\b")
SEPARATORS = re.compile(r"\s(?:\||&&|\|\||;)\s|;\s")
SENTENCE_END = re.compile(r"[.;:]\s+|\s\|\s")
CODE_MARK = "@@code@@"
STRIP = "[](){}<>\"'`,.;:!?*"


def setUpModule():
    if not PREFIX or not os.path.isdir(BIN):
        raise AssertionError("SCRAWL_INSTALLED must name an installed prefix (ctest installs one)")


class Mention:
    """An option named somewhere, with the program it is given to (None:
    any), the scrawl-wall command it goes with and the values named with it;
    a command named alone has no option."""

    def __init__(self, where, program, option, command=None, values=(), complete=False):
        self.where, self.program, self.option, self.command = where, program, option, command
        self.values, self.complete = tuple(values), complete

    def __repr__(self):
        named = [self.program or "(any)", self.command, self.option, "|".join(self.values)]
        return "%s: %s" % (self.where, " ".join(word for word in named if word))


def program_of(token, prose=False):
    """The installed program a word names (a path, a possessive, a manual
    page's name(1)), or None; in prose "the wrapper" is scrawl-node."""
    name = os.path.basename(re.sub(r"\(\d\)", "", token).strip(STRIP))
    name = re.sub(r"'s$", "", name)
    name = ALIASES.get(name, name)
    if prose and name == "wrapper":
        return "scrawl-node"
    return name if name in PAGES else None


def option_of(token):
    """The option a word is (`--name` of `--name=value` too), or None."""
    word = token.strip(STRIP).split("=", 1)[0]
    if LONG.fullmatch(word) or DOS_SWITCH.fullmatch(word) or SHORT.fullmatch(word):
        return word
    return None


def segment_mentions(text, where, owner, wall, code, named=None):
    """The options one command or sentence names, [Mention], and the last
    program it names. `named` is the program a sentence named before;
    `wall` is scrawl-wall's Help, whose commands a command line names."""
    words = text.split()
    commands = wall.commands
    found, program, command, message, value_next = [], None, None, False, False
    start = 0
    while start < len(words) and (words[start] in ("$", "sudo", "exec", "env")
                                  or re.fullmatch(r"[A-Z_][A-Z0-9_]*=\S*", words[start])):
        start += 1
    # A command line's first word says whose it is: another program's
    # command is passed over.
    if code and start < len(words):
        head = words[start]
        if not (program_of(head) or option_of(head) or head.strip(STRIP) in commands
                or not re.fullmatch(r"[a-z][\w.+/-]*", head)):
            return [], None
    only_options = True
    for i in range(start, len(words)):
        token = words[i]
        whose = program_of(token, prose=not code)
        if whose:
            # "scrawl-node: ..." is one of its messages, not a command line.
            program, command, message, only_options = whose, None, token.endswith(":"), False
            continue
        option = option_of(token)
        if not option:
            bare = token.strip(STRIP)
            named_here = program == "scrawl-wall" and not message
            ours = named_here or (code and i == start and owner == "scrawl-wall")
            if ours and command is None and not value_next and (bare in commands or (code and named_here)):
                # The command: one of the help's, or on a command line that
                # names scrawl-wall any word, which it must then know.
                command = bare
                if bare == "ftn" and i + 1 < len(words):
                    command = "ftn " + words[i + 1].strip(STRIP)
                if re.fullmatch(r"[a-z][a-z-]*( [a-z][a-z-]*)?", command):
                    found.append(Mention(where, "scrawl-wall", None, command))
            value_next, only_options = False, False
            continue
        value_next = option in wall.valued and "=" not in token
        if [w.strip(STRIP).lower() for w in words[max(0, i - 2):i]] == ["unknown", "option"]:
            continue
        whose = program or named or owner
        if DOS_SWITCH.fullmatch(option):
            whose = "scrawldoor"
        elif SHORT.fullmatch(option) and not ((program and not message) or only_options):
            continue
        values, complete = values_named(words, i, message)
        found.append(Mention(where, whose, option, command if whose == "scrawl-wall" else None, values, complete))
    return found, program or named


def values_named(words, i, message):
    """The values named with the option words[i], and whether they are
    given as all it takes: `--format a|b`, `--format a` (not followed by
    prose), "--format is a, b or c"."""
    token = words[i]
    rest = ([token.split("=", 1)[1]] if "=" in token else []) + words[i + 1:]
    after, then = (rest + ["", ""])[:2]
    listed = ENUMERATION.match(" ".join(words[i + 1:i + 12]))
    if listed:
        return [w for w in re.split(r"[,\s]+", listed.group(1)) if w != "or"], True
    if after in ("is", "takes"):
        return (), False  # "--format is NAME, ... or NAME": the values stood for
    if VALUES.fullmatch(after.strip(STRIP)):
        return after.strip(STRIP).split("|"), True
    word = after.strip("[]()`\"'")
    if not message and VALUE.fullmatch(word) and not re.fullmatch(r"[a-z]\S*", then):
        return [word], False
    return (), False


def pieces_mentions(pieces, where, owner, wall):
    """[Mention] of one line or paragraph: (is_code, text) pieces, prose
    and commands; a program named in a sentence is the one its later
    options belong to."""
    found, named = [], None
    for is_code, text in pieces:
        if is_code:
            for part in SEPARATORS.split(" " + text + " "):
                more, named = segment_mentions(part, where, owner, wall, True, named)
                found += more
            continue
        for k, part in enumerate(SENTENCE_END.split(text)):
            if k:
                named = None
            more, named = segment_mentions(part, where, owner, wall, False, named)
            found += more
    return found


def markdown_mentions(text, page, owner, wall):
    """[Mention] of a page of the guide: fenced and indented blocks and
    code spans are commands, the rest is prose, read a paragraph, a list
    item or a table row at a time."""
    found, fenced, before, paragraph = [], False, "", []

    def flush():
        if paragraph:
            joined = " ".join(line for _, line in paragraph).replace("\\|", "|").split("`")
            where = "%s:%d" % (page, paragraph[0][0])
            found.extend(pieces_mentions([(k % 2 == 1, piece) for k, piece in enumerate(joined)], where, owner,
                                         wall))
            paragraph.clear()

    for n, line in enumerate(text.split("\n"), start=1):
        indented = (line.startswith("    ") and (before.strip() == "" or before.startswith("    "))
                    and not re.match(r"\s*([-*|]|\d+\.)\s", line))
        if line.lstrip().startswith("```"):
            flush()
            fenced = not fenced
        elif fenced or indented:
            flush()
            found += pieces_mentions([(True, line)], "%s:%d" % (page, n), owner, wall)
        elif not line.strip():
            flush()
        else:
            if re.match(r"\s*([-*|#]|\d+\.)\s", line) or before.lstrip().startswith(("|", "#")):
                flush()
            paragraph.append((n, line))
        before = line
    flush()
    return found


def rendered_man(source):
    """A manual page as groff sets it in ASCII, a paragraph a line, the
    lines of its examples marked."""
    marked, example = [], False
    for line in source.split("\n"):
        if re.match(r"\.(nf|EX)\b", line):
            example = True
        elif re.match(r"\.(fi|EE)\b", line):
            example = False
        elif example and not line.startswith("."):
            line = CODE_MARK + " " + line
        marked.append(line)
    done = subprocess.run(["groff", "-man", "-Tascii", "-rLL=4000n", "-rHY=0", "-P-cbou"], input="\n".join(marked),
                          capture_output=True, text=True, check=True)
    return done.stdout


def man_mentions(source, page, owner, wall):
    """[Mention] of a manual page: its examples are commands, the rest
    prose."""
    found, section = [], ""
    for line in rendered_man(source).split("\n"):
        if re.fullmatch(r"[A-Z][A-Z ]+", line):
            section = line
        code = CODE_MARK in line
        found += pieces_mentions([(code, line.replace(CODE_MARK, "").strip())], "%s, %s" % (page, section),
                                 owner, wall)
    return found


def help_text(program):
    done = subprocess.run([os.path.join(BIN, program), "--help"], capture_output=True, text=True, timeout=10,
                          cwd=tempfile.gettempdir(), stdin=subprocess.DEVNULL)
    assert done.returncode == 0, (program, done.stderr)
    return done.stdout


class Help:
    """A program's --help: {option: the literal values it gives it}, the
    options it shows with a value, the commands under its "Commands:"."""

    def __init__(self, options, valued, commands):
        self.options, self.valued, self.commands = options, valued, commands

    def but(self, option=None, values=(), command=None):
        """A copy with `option` (and `values` of it) or `command` added."""
        options = dict(self.options)
        if option:
            options[option] = options.get(option, set()) | set(values)
        return Help(options, self.valued, self.commands | ({command} if command else set()))


def help_options(program, text):
    """The Help of a program's --help text."""
    options, valued, commands, listing = {}, set(), set(), False
    for line in text.split("\n"):
        if re.fullmatch(r"\S.*:", line):
            listing = line == "Commands:"
        elif listing and re.match(r"  [a-z]", line):
            commands.add(line.split()[0])
        for found in re.finditer(r"(?<![\w/-])(--[a-z0-9][a-z0-9-]*|-[A-Za-z][A-Za-z0-9]*|/D[A-Z0-9]+)"
                                 r"(?: ([a-z0-9]+(?:\|[a-z0-9]+)+)|(?: ([a-z][a-z0-9]*)(?=$|\]| ))|( [A-Z]+\b))?",
                                 line):
            option = found.group(1)
            if found.group(2) or found.group(4):
                valued.add(option)
            if re.search(r"unknown option\W*$", line[:found.start()]):
                continue
            if DOS_SWITCH.fullmatch(option) and program != "scrawldoor":
                continue  # the door's switches, which a wrapper's help names
            # A literal value: a list of them, or a word right after the
            # option where the help gives its form.
            literal = found.group(2) or (found.group(3) if line.lstrip().startswith(option)
                                         or line[found.start() - 1] == "[" else None)
            options.setdefault(option, set()).update(literal.split("|") if literal else ())
    return Help(options, valued, commands)


class Probe:
    """Whether a program takes an option: it is run with it in an empty
    directory, and refuses it by name or not."""

    def __init__(self):
        self.seen = {}
        self.scratch = tempfile.mkdtemp(prefix="scrawl-options-")

    def close(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def run(self, program, args):
        env = {"PATH": BIN + os.pathsep + os.environ["PATH"], "HOME": self.scratch, "LANG": "C.UTF-8"}
        process = subprocess.Popen([os.path.join(BIN, program)] + args, cwd=self.scratch, env=env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   text=True, start_new_session=True)
        try:
            _, err = process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            _, err = process.communicate()
        return process.returncode, err

    @staticmethod
    def refusal(line, option, command):
        """Whether a line of standard error refuses the command or the
        option with it: "unknown command", "unknown option", a subcommand
        it will not take ("not 'X'"), an option that "goes with" another
        command."""
        words = command.split() if command else []
        if words and re.search(r"unknown command\W*" + re.escape(words[0]) + r"\b", line):
            return True
        if len(words) > 1 and "not '%s'" % words[1] in line:
            return True
        if option is None:
            return False
        if re.search(r"unknown option\W*" + re.escape(option) + r"\b", line):
            return True
        goes = re.search(re.escape(option) + r" goes with (.*?)(?: \(see|$)", line)
        return bool(goes and words and words[0] not in re.findall(r"[\w-]+", goes.group(1)))

    def refuses(self, program, option, command=None):
        """Whether the program refuses the option (None: the command alone)."""
        key = (program, option, command)
        if key not in self.seen:
            args = (command.split() if command else []) + ([option] if option else [])
            code, err = self.run(program, args)
            self.seen[key] = code != 0 and any(self.refusal(line, option, command) for line in err.split("\n"))
        return self.seen[key]


def missing_from_pages(helps, pages):
    """What a help names that a program's pages do not: [text]."""
    faults = []
    for program, help in sorted(helps.items()):
        for page, mentions in pages[program].items():
            named, commands = {}, set()
            for m in mentions:
                if m.program == program and m.option:
                    named.setdefault(m.option, set()).update(m.values)
                if m.program == program and m.command:
                    commands.add(m.command.split()[0])
            for option, values in sorted(help.options.items()):
                if option not in named:
                    faults.append("%s: %s of %s --help is not there" % (page, option, program))
                for value in sorted(values - named.get(option, set())):
                    faults.append("%s: %s %s of %s --help is not there" % (page, option, value, program))
            for command in sorted(help.commands - commands):
                faults.append("%s: the command %s of %s --help is not there" % (page, command, program))
    return faults


def refused_on_pages(helps, mentions, probe):
    """What the pages name that their program does not take as they name
    it: [text]. Only a program that refuses an option it does not know
    can say it takes one."""
    faults = []
    judges = [p for p in sorted(helps) if probe.refuses(p, BOGUS)]
    switches = {o.upper() for o in helps["scrawldoor"].options if DOS_SWITCH.fullmatch(o)}
    for m in mentions:
        if m.option is None:
            if probe.refuses(m.program, None, m.command):
                faults.append("%r: not a command %s has" % (m, m.program))
            continue
        if DOS_SWITCH.fullmatch(m.option):
            if m.option.upper() not in switches:
                faults.append("%r: the door's switches are %s" % (m, ", ".join(sorted(switches))))
            continue
        owners = [m.program] if m.program else judges
        takers = [p for p in owners if p in judges and not probe.refuses(p, m.option, m.command)]
        if not takers:
            if owners != [m.program] or m.program in judges:
                faults.append("%r: not an option %s takes" % (m, " or ".join(owners)))
            continue
        given = set().union(*(helps[p].options.get(m.option, set()) for p in takers))
        if given and m.values and (set(m.values) != given if m.complete else not set(m.values) <= given):
            faults.append("%r: %s takes %s" % (m, m.option, "|".join(sorted(given))))
    return faults


def guide(helps, replaced=None):
    """{program: {page: [Mention]}} of each program's manual page and page
    of the guide, and [Mention] of every page; `replaced` gives a page's
    text in place of its file's."""
    wall = helps["scrawl-wall"]
    replaced = replaced or {}
    own, every = {p: {} for p in helps}, []
    pages = ["docs/" + name for name in sorted(os.listdir(DOCS))] + ["man/%s.1" % p for p in sorted(helps)]
    for page in sorted(set(pages) | set(replaced)):
        if page in replaced:
            text = replaced[page]
        else:
            with open(os.path.join(harness.REPO, page)) as f:
                text = f.read()
        if page.startswith("man/"):
            owner = os.path.basename(page)[:-2]
            mentions = man_mentions(text, page, owner, wall)
        else:
            owner = next((p for p, name in PAGES.items() if name == os.path.basename(page)), None)
            mentions = markdown_mentions(text, page, owner, wall)
        every += mentions
        if owner in own:
            own[owner][page] = mentions
    return own, every


class OptionPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.helps = {p: help_options(p, help_text(p)) for p in PAGES}
        cls.own, cls.every = guide(cls.helps)
        cls.probe = Probe()

    @classmethod
    def tearDownClass(cls):
        cls.probe.close()

    def test_every_option_and_command_of_a_help_is_on_the_manual_page_and_the_guides_page(self):
        self.assertEqual(missing_from_pages(self.helps, self.own), [])

    def test_every_option_and_command_a_page_names_is_one_its_program_takes(self):
        self.assertEqual(refused_on_pages(self.helps, self.every, self.probe), [])

    def test_the_programs_refuse_an_option_they_do_not_know_by_name(self):
        for program in sorted(PAGES):
            with self.subTest(program=program):
                self.assertTrue(self.probe.refuses(program, BOGUS))
                self.assertFalse(self.probe.refuses(program, "--help"))


class PlantedFaults(unittest.TestCase):
    """Each fault the checks are for, planted in a copy of a help or a page."""

    @classmethod
    def setUpClass(cls):
        cls.helps = {p: help_options(p, help_text(p)) for p in PAGES}
        cls.probe = Probe()

    @classmethod
    def tearDownClass(cls):
        cls.probe.close()

    def test_an_option_a_value_or_a_command_only_in_a_help_is_missing_from_both_pages(self):
        helps = dict(self.helps)
        helps["scrawl-telnet"] = helps["scrawl-telnet"].but("--frobnicate")
        helps["scrawl-wall"] = helps["scrawl-wall"].but("--format", {"pdf"}).but(command="purge")
        before = missing_from_pages(self.helps, guide(self.helps)[0])
        own, _ = guide(helps)
        self.assertEqual(sorted(f for f in missing_from_pages(helps, own) if f not in before), [
            "docs/scrawl-wall.md: --format pdf of scrawl-wall --help is not there",
            "docs/scrawl-wall.md: the command purge of scrawl-wall --help is not there",
            "docs/telnet.md: --frobnicate of scrawl-telnet --help is not there",
            "man/scrawl-telnet.1: --frobnicate of scrawl-telnet --help is not there",
            "man/scrawl-wall.1: --format pdf of scrawl-wall --help is not there",
            "man/scrawl-wall.1: the command purge of scrawl-wall --help is not there"])

    def test_a_page_naming_what_its_program_refuses_is_found(self):
        def takes(program, option):
            # As the fault names the values: those the program's --help gives.
            return "%s takes %s" % (option, "|".join(sorted(self.helps[program].options[option])))

        # (page, text, what the fault says, or None where there is none)
        cases = [
            ("docs/wall.md", "Run `scrawl-wall list --mark-onyl` first.", "not an option scrawl-wall takes"),
            ("docs/wall.md", "Mend it with\n`--repiar`.", "not an option"),
            ("docs/wall.md", "`scrawl-wall list --mark-only`", "not an option scrawl-wall takes"),
            ("docs/wall.md", "    $ scrawl-wall --wall /srv/bbs/scrawl/wall purge 2", "not a command scrawl-wall has"),
            ("man/scrawl-wall.1", ".TH X 1\n.SH EXAMPLES\n.EX\nscrawl\\-wall ftn exprot\n.EE\n", "not a command"),
            ("docs/telnet.md", "| `--home DIR` | the home |", "not an option scrawl-telnet takes"),
            ("man/scrawl-monitor.1", ".TH X 1\n.SH OPTIONS\n.TP\n.BI \\-\\-hme \" DIR\"\n", "not an option"),
            ("docs/scrawl-wall.md", "`export [--format text\\|json]`", takes("scrawl-wall", "--format")),
            ("docs/troubleshooting.md", "`--format is text, json or ans, not 'X'`", "--format takes"),
            ("docs/ftn.md", "```sh\nscrawl-wall export --format pdf > x\n```", "--format takes"),
            ("docs/door-home.md", "`scrawl-node --console pty`", takes("scrawl-node", "--console")),
            ("docs/drop-files.md", "start it with `/DSSY`", "the door's switches are"),
            ("docs/trust.md", "written by `scrawldoor --log-lines FILE TEXT`", "not an option scrawldoor takes"),
            ("docs/wall.md", "`sudo cmake --install build && cp --remove-destination a b`", None),
            ("docs/telnet.md", '("scrawl-telnet: unknown option\n--nodez")', None),
            ("docs/scrawl-wall.md", "    $ scrawl-wall --wall /srv/bbs/scrawl/wall erase 2 --mark-only", None),
            ("docs/bbs-packages.md", "the wrapper's `--line stdio`, the door's `-D32`", None),
        ]
        for page, text, fault in cases:
            with self.subTest(page=page, text=text):
                _, every = guide(self.helps, {page: text})
                faults = [f for f in refused_on_pages(self.helps, every, self.probe) if f.startswith(page)]
                if fault is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(fault, faults[0])


if __name__ == "__main__":
    unittest.main()
