# SPDX-License-Identifier: Apache-2.0
"""Every line docs/troubleshooting.md quotes is one a program prints today.

The lines are the backquoted texts of the tables' Line, WHY and MEANING
columns and the double-quoted ones of "What happens". Each is looked for
where it is printed from: the string literals of the C++ sources (the
programs', and the unit tests' that pin what they print) and the shell
scripts. A line is cut into pieces at what stands for something else (a
word in capitals that stands for what the line names, PATH or N, a number,
a program's name, the package's paths, "...") and at the breaks between
its clauses (a colon, semicolon or comma, a bracket), since one line is
often said by several units, a clause each. Every piece of two words or
more is found in one source, its words in their order; a variable there
may stand for a few of them inside the piece, and beside a name at its
ends. A line reworded in a program and not on the page fails with the
line; a word changed beside a name, or a piece of one word, may pass."""

import os
import re
import subprocess
import unittest

import harness

PAGE = os.path.join("docs", "troubleshooting.md")
# The programs' sources, and the unit tests that pin what they print.
SOURCES = ("platform", "kit", "wall", "door", "config", "ftn", "tools", "examples", "tests")
# The words of the page that stand for what a line names.
NAMES = set("A ADDRESS COMMAND COMn DIR FILE FOSSIL_COMn HIGH HOME HOST IN INBOUND K KEY LOW M MEANING N NAME "
            "NODE NODEDIR OPTION OUT OWNER PATH PORT R REASON TEXT TOOL U USER VALUE WHY X".split())
PROGRAMS = ("scrawldoor", "scrawlcfg", "scrawl-node", "scrawl-telnet", "scrawl-wall", "scrawl-monitor",
            "scrawl-ftn-cycle")
PACKAGE_PATHS = ("/usr/share/doc/scrawlbox/docs", "/usr/share/scrawlbox")
# Texts the page quotes that no program of ours prints: the BBS's own, and
# what a caller sees on the way.
NOT_OURS = {"Please wait...", "Alice Alice"}
WORD = re.compile(r"[A-Za-z]+(?:'[A-Za-z]+)?|[0-9]+|\.\.\.")
# What a name in a line, a variable in a source, and the end of a
# statement there are among the words.
HOLE, BREAK, GAP, END = None, False, "\x00", "\x01"
MOST_IN_GAP = 3  # words of a line a variable may stand for


def quoted_lines(text):
    """The lines the page's tables quote."""
    lines, header = [], None
    for row in text.split("\n"):
        if not row.startswith("|"):
            header = None
            continue
        cells = [c.strip() for c in row.strip().strip("|").split(" | ")]
        if header is None:
            header = cells
        elif not set(row) <= set("|-: "):
            for column, cell in zip(header, cells):
                if column in ("Line", "WHY", "MEANING"):
                    # "(from `check`)" names the command that says the line.
                    lines += [q.group(1) for q in re.finditer(r"`([^`]+)`", cell)
                              if not cell[:q.start()].endswith("from ")]
                elif column == "What happens":
                    lines += [q for q in re.findall(r'"([^"]+)"', cell) if q not in NOT_OURS]
    return lines


def line_words(line):
    """A quoted line as its words, each name of the page, number, program
    and path of the package a HOLE, and each break between its clauses (a
    colon, semicolon or comma, a bracket) one too: a line is often said
    by more than one unit, each giving a clause."""
    for name in PROGRAMS + PACKAGE_PATHS:
        line = line.replace(name, " NAME ")
    line = re.sub(r"[:;,](?=\s|$)|\s\(|\)(?=\s|$|[:;,.])", " \x01 ", line)
    words = []
    for word in re.findall(r"[A-Za-z_]+[a-z]?(?:'[A-Za-z]+)?|[0-9]+|\.\.\.|\x01", line):
        if word == "\x01":
            words.append(BREAK)
        elif word in NAMES or word == "..." or word.isdigit():
            if not words or words[-1] is not HOLE:
                words.append(HOLE)
        else:
            words += WORD.findall(word.replace("_", " "))
    return words


def cpp_words(text):
    """The words of a C++ source's string literals, in order: code between
    two literals a GAP (literals side by side are one), a statement's end
    an END."""
    words, code = [], False
    token = re.compile(r'//[^\n]*|/\*.*?\*/|"((?:[^"\\\n]|\\.)*)"|\'(?:[^\'\\\n]|\\.)+\'|\s+|.', re.S)
    for found in token.finditer(text):
        literal = found.group(1)
        if literal is None:
            if found.group(0) in (";", "{", "}"):
                if code and words and words[-1] != GAP:
                    words.append(GAP)
                words.append(END)
                code = False
            elif not found.group(0).isspace() and not found.group(0).startswith(("//", "/*")):
                code = True
            continue
        if code and words and words[-1] != GAP:
            words.append(GAP)
        code = False
        for piece in re.split(r"(\\[nrt]|%[-0-9.]*[a-z]+)", literal):
            words += [GAP] if piece.startswith(("\\", "%")) else WORD.findall(piece)
    return words


def script_words(text):
    """The words of a shell script: each expansion a GAP, each line's end an
    END."""
    # A variable set once to a plain word is that word; ${name:-words} may be the words.
    plain = re.findall(r"^\s*(?:local\s+)?([A-Za-z_][A-Za-z_0-9]*)=([A-Za-z0-9_./-]+)$", text, re.M)
    for name, value in plain:
        if len(re.findall(r"\b%s=" % name, text)) == 1:
            text = re.sub(r"\$\{?%s\b\}?" % name, value, text)
    text = re.sub(r"\$\{[A-Za-z_0-9]+:?[-=+?]([^}]*)\}", GAP + r"\1", text)
    text = re.sub(r"\$\((?:[^()]|\([^()]*\))*\)|\$\{[^}]*\}|\$[A-Za-z_0-9?#@*]+", GAP, text)
    words = []
    for piece in re.split("([%s\n])" % GAP, text):
        words += [GAP] if piece == GAP else [END] if piece == "\n" else WORD.findall(piece)
    return words


def file_words(name, text):
    """The words of one source, or None for a file that is no program's."""
    if name.endswith((".cpp", ".h")):
        return cpp_words(text)
    if re.match(r"#!.*\bbash|#!/bin/sh", text):
        return script_words(text)
    return None


def indexed(words):
    """A source's words, and where each word stands in them."""
    where = {}
    for j, word in enumerate(words):
        where.setdefault(word, []).append(j)
    return words, where


def source_words(root):
    """The words of every program's sources, by file, indexed."""
    listed = subprocess.run(["git", "-C", root, "ls-files", "--"] + list(SOURCES),
                            capture_output=True, text=True, check=True).stdout.split()
    streams = {}
    for name in listed:
        with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
            words = file_words(name, f.read())
        if words is not None:
            streams[name] = indexed(words)
    return streams


def found_at(piece, stream, j, edges):
    """Whether the piece's words follow from stream[j]: as they are, a
    variable of the stream passed over or standing for a few of them inside
    the piece; at an end beside a HOLE (`edges`: before, after) a few of
    them may be the variable's, or the statement's before or after, too.
    Half the words at least are met as they are."""
    memo = {}
    need = (len(piece) + 1) // 2

    def follows(i, j, met):
        if i == len(piece):
            return met >= need
        if j == len(stream):
            return met >= need and edges[1] and len(piece) - i <= MOST_IN_GAP
        key = (i, j, met)
        if key not in memo:
            if stream[j] in (GAP, END) and i == 0:
                takes = range(1, MOST_IN_GAP + 1) if edges[0] else ()
            elif stream[j] == GAP:
                ends = edges[1] or j + 1 == len(stream) or stream[j + 1] == END
                takes = [k for k in range(0, MOST_IN_GAP + 1) if i + k < len(piece) or ends]
            elif stream[j] == END:
                takes = [len(piece) - i] if edges[1] and len(piece) - i <= MOST_IN_GAP else []
            else:
                takes = None
            if takes is None:
                memo[key] = stream[j] == piece[i] and follows(i + 1, j + 1, met + 1)
            else:
                memo[key] = any(follows(i + k, j + 1, met) for k in takes if i + k <= len(piece))
        return memo[key]

    return follows(0, j, 0)


def printed(line, streams):
    """Whether some program prints the line: each piece of two words or
    more between its HOLEs and BREAKs is found in one source."""
    words = line_words(line)
    pieces, start = [], 0
    for at in [i for i, w in enumerate(words) if w is HOLE or w is BREAK] + [len(words)]:
        if at - start >= 2:
            pieces.append((words[start:at], (start > 0 and words[start - 1] is HOLE,
                                             at < len(words) and words[at] is HOLE)))
        start = at + 1
    return all(any(found_at(piece, stream, j, edges) for stream, j in starts(piece, edges, streams))
               for piece, edges in pieces)


def starts(piece, edges, streams):
    """Where in the sources the piece may begin: at its first word, or,
    beside a HOLE, at a variable or a statement's end before one of its
    first words."""
    for stream, where in streams.values():
        for j in where.get(piece[0], ()):
            yield stream, j
        if edges[0]:
            for word in piece[1:MOST_IN_GAP + 1]:
                for j in where.get(word, ()):
                    if stream[j - 1] in (GAP, END):
                        yield stream, j - 1


def stale_lines(page, streams):
    """The lines of the page that no program prints."""
    return [line for line in quoted_lines(page) if not printed(line, streams)]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class TroubleshootingLines(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = read(os.path.join(harness.REPO, PAGE))
        cls.streams = source_words(harness.REPO)

    def test_every_line_the_page_quotes_is_one_a_program_prints(self):
        self.assertGreater(len(quoted_lines(self.page)), 150)
        self.assertIn("tools/node-wrapper", self.streams)
        self.assertEqual(stale_lines(self.page, self.streams), [])

    def test_a_line_no_program_prints_is_found(self):
        """A row planted in the page, or a program's line changed under it."""
        see_readme = "PATH is not writable by USER: chown -R USER HOME (or chgrp + chmod 2775, see README)"
        cases = [
            ("| `%s` | 73 | as it says |" % see_readme, None, [see_readme]),
            ("| `not a drop file the door takes: NAME` | 64 | mend it |", None,
             ["not a drop file the door takes: NAME"]),
            ('| "The wall is busy, wait a moment please..." | another node holds the lock | nothing |', None,
             ["The wall is busy, wait a moment please..."]),
            ("| `scrawl-wall: no wall: PATH does not exist` | 2 | check `--wall` |", None, []),
            (None, ("tools/node-wrapper", "is a file of its own, not the shared wall",
                    "is a file of its own, not the wall all nodes share"),
             ["NODEDIR/scrawl.dat is a file of its own, not the shared wall"]),
            (None, ("tools/node-wrapper", "not a drop file the door reads", "not a drop file the door takes"),
             ["not a drop file the door reads: NAME"]),
        ]
        for row, change, stale in cases:
            with self.subTest(row=row, change=change):
                page, streams = self.page, dict(self.streams)
                if row:
                    header = "What happens | Why" if '"' in row else "Line | Exit"
                    page += "\n| %s | What to do |\n|---|---|---|\n%s\n" % (header, row)
                if change:
                    name, old, new = change
                    text = read(os.path.join(harness.REPO, name))
                    self.assertIn(old, text)
                    streams[name] = indexed(file_words(name, text.replace(old, new)))
                self.assertEqual(stale_lines(page, streams), stale)


if __name__ == "__main__":
    unittest.main()
