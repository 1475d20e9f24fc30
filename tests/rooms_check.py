#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Every room (a folder whose README.md has a "Uses:" line) includes only its
own headers and those of the rooms it names there, so that the arrows
between rooms run one way; and a room built as a library of the top
CMakeLists.txt (scrawl_library) links what its Uses: line names: every room
it names is reached through its links, and every room it links directly is
named; and no rooms name each other in a circle, however long. Prints each
include, each link and each circle that breaks this."""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
folder = re.compile(r"[\w.-]+(/[\w.-]+)*")


def link_graph(cmake_file):
    """The libraries of the build: the rooms each one is built from (none for
    an INTERFACE library, which only gathers others) and what it links."""
    text = re.sub(r"#.*", "", cmake_file.read_text()) if cmake_file.exists() else ""
    rooms_of, links = {}, {}
    for name, dirs in re.findall(r"^\s*scrawl_library\(\s*(\S+)([^)]*)\)", text, re.M):
        rooms_of[name] = dirs.split()
    for name in re.findall(r"^\s*add_library\(\s*(\S+)\s+INTERFACE", text, re.M):
        rooms_of[name] = []
    for name, args in re.findall(r"^\s*target_link_libraries\(\s*(\S+)([^)]*)\)", text, re.M):
        words = [w for w in args.split() if w not in ("PUBLIC", "PRIVATE", "INTERFACE")]
        links.setdefault(name, []).extend(w for w in words if w in rooms_of or w.startswith("scrawl_"))
    return rooms_of, links


def direct_rooms(library, rooms_of, links):
    """The rooms a library links directly, an INTERFACE library counted as
    the libraries it gathers."""
    found = set()
    for dep in links.get(library, []):
        found |= set(rooms_of.get(dep, [])) if rooms_of.get(dep) else direct_rooms(dep, rooms_of, links)
    return found


def reached_rooms(library, rooms_of, links, seen=None):
    seen = set() if seen is None else seen
    for dep in links.get(library, []):
        if dep not in seen:
            seen.add(dep)
            reached_rooms(dep, rooms_of, links, seen)
    return {room for dep in seen for room in rooms_of.get(dep, [])}


rooms_of, links = link_graph(top / "CMakeLists.txt")
library_of = {room: name for name, dirs in rooms_of.items() for room in dirs}
broken = []
rooms = 0
uses = {}
for readme in sorted(top.rglob("README.md")):
    room = readme.parent.relative_to(top).as_posix()
    uses_line = re.search(r"^Uses:(.*)$", readme.read_text(), re.M)
    if uses_line is None or room.startswith(("build", ".")):
        continue
    rooms += 1
    # Folder names only: a note such as "(nothing of the project)" names none.
    names = {name for name in (u.strip() for u in uses_line.group(1).split(",")) if folder.fullmatch(name)}
    allowed = {room} | names
    uses[room] = names - {room}
    for source in sorted(readme.parent.glob("*.[ch]*")):
        for header in include.findall(source.read_text()):
            used = header.rsplit("/", 1)[0] if "/" in header else room
            if used not in allowed:
                broken.append(f"{source.relative_to(top)}: includes {header}, but {room} uses only "
                              f"{', '.join(sorted(allowed - {room})) or 'nothing'}")
    library = library_of.get(room)
    if library is None:
        continue
    reached = reached_rooms(library, rooms_of, links) - {room}
    for name in sorted(names - reached - {room}):
        broken.append(f"{readme.relative_to(top)}: {room} uses {name}, but its library {library} does not link it")
    for name in sorted(direct_rooms(library, rooms_of, links) - allowed):
        broken.append(f"{readme.relative_to(top)}: {room}'s library {library} links {name}, "
                      f"which its Uses: line does not name")


def circles(graph):
    """Each circle of rooms found by a depth-first walk, once."""
    found, state = [], {}

    def walk(room, path):
        state[room] = "on the path"
        for used in sorted(graph.get(room, ())):
            if state.get(used) == "on the path":
                found.append(path[path.index(used):] + [used])
            elif used not in state:
                walk(used, path + [used])
        state[room] = "done"

    for room in sorted(graph):
        if room not in state:
            walk(room, [room])
    return found


for circle in circles(uses):
    broken.append(f"rooms use each other in a circle: {' -> '.join(circle)}")
for line in broken:
    print(line)
if rooms == 0:
    print("no rooms found under", top)
sys.exit(1 if broken or rooms == 0 else 0)
