#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Every C++ file of the program rooms (platform, kit, wall, door, config,
ftn, tools) declares its names inside a namespace: at the top of a file,
outside every namespace, stands nothing but a program's main and, in a
.cpp, a using-declaration of a single name; an anonymous namespace stands
inside its room's, not at the top. No file has a using-directive
("using namespace X;"), anywhere, and no header has a using-declaration
at namespace scope (an alias, "using Name = Type;", is none), so that
another room's names are always written qualified. Prints each file and what stands where it
should not, and fails; the tests' and fuzz targets' own code, which is no
room's, is not held to it."""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
ROOMS = ("platform", "kit", "wall", "door", "config", "ftn", "tools")
namespace_opening = re.compile(r"(?:^|(?<=[;}\s]))namespace(\s+[\w:]+)?\s*$")
using = re.compile(r"\busing\s+(?:enum\s+)?[\w:]+\s*;")
directive = re.compile(r"\busing\s+namespace\s+[\w:]+\s*;")
main = re.compile(r"\bint\s+main\s*\(")
# What a .cpp may have at its top: one name of another room's, brought in
# where it truly helps reading.
single_using = re.compile(r"using (?!namespace\b)(?!enum\b)[\w:]+$")


def code_of(text):
    """The text without comments, literals and preprocessor lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif text.startswith('R"', i) and (raw := re.match(r'R"([^(\s]*)\(', text[i:])):
            end = text.find(")" + raw.group(1) + '"', i)
            i = n if end < 0 else end + len(raw.group(1)) + 2
            out.append('""')
        elif text[i] in "\"'" and not (text[i] == "'" and i > 0 and text[i - 1].isalnum()):
            quote, j = text[i], i + 1
            while j < n and text[j] != quote:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append('""')
        elif text[i] == "#" and (i == 0 or text[i - 1] == "\n"):
            end = text.find("\n", i)
            while end > 0 and text[end - 1] == "\\":
                end = text.find("\n", end + 1)
            i = n if end < 0 else end
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def faults(path, shown, header):
    """What stands outside every namespace, and a header's using lines."""
    found = []
    scopes = []  # "namespace" or "block", innermost last
    pending = ""

    def outside(piece):
        if scopes:
            return
        for declaration in piece.split(";"):
            declaration = " ".join(declaration.split())
            allowed = (main.search(declaration) or (not header and single_using.match(declaration))
                       or declaration.startswith("using namespace "))
            if declaration and not allowed:
                found.append(f"{shown}: {declaration[:70]} stands outside every namespace")

    for piece in re.split(r"([{}])", code_of(path.read_text(errors="replace"))):
        if piece == "{":
            opening = namespace_opening.search(pending) if "block" not in scopes else None
            outside(pending[: opening.start()] if opening else pending)
            if opening and not opening.group(1) and not scopes:
                found.append(f"{shown}: an anonymous namespace stands outside every namespace; "
                             f"put it inside the room's")
            scopes.append("namespace" if opening else "block")
            pending = ""
        elif piece == "}":
            outside(pending)
            if scopes:
                scopes.pop()
            pending = ""
        else:
            found += [f"{shown}: {d.group(0)} (write the names qualified)" for d in directive.finditer(piece)]
            if header and "block" not in scopes:
                found += [f"{shown}: {u.group(0)} in a header" for u in using.finditer(piece)]
            pending = piece
    outside(pending)
    return found


def main_check():
    found = []
    for room in ROOMS:
        for path in sorted((top / room).rglob("*")):
            if path.suffix in (".h", ".cpp") and path.is_file():
                found += faults(path, path.relative_to(top), path.suffix == ".h")
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main_check())
