#!/usr/bin/env python3
"""Every room (a folder whose README.md has a "Uses:" line) includes only its
own headers and those of the rooms it names there, so that the arrows
between rooms run one way. Prints each include that breaks this."""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
broken = []
rooms = 0
for readme in sorted(top.rglob("README.md")):
    room = readme.parent.relative_to(top).as_posix()
    uses_line = re.search(r"^Uses:(.*)$", readme.read_text(), re.M)
    if uses_line is None or room.startswith(("build", ".")):
        continue
    rooms += 1
    # Folder names only: a note such as "(nothing of the project)" names none.
    names = {u.strip() for u in uses_line.group(1).split(",")}
    allowed = {room} | {name for name in names if re.fullmatch(r"[\w.-]+(/[\w.-]+)*", name)}
    for source in sorted(readme.parent.glob("*.[ch]*")):
        for header in include.findall(source.read_text()):
            used = header.rsplit("/", 1)[0] if "/" in header else room
            if used not in allowed:
                broken.append(f"{source.relative_to(top)}: includes {header}, but {room} uses only "
                              f"{', '.join(sorted(allowed - {room})) or 'nothing'}")
for line in broken:
    print(line)
if rooms == 0:
    print("no rooms found under", top)
sys.exit(1 if broken or rooms == 0 else 0)
