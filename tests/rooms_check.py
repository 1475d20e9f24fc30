#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Every room (a folder whose README.md has a "Uses:" line) includes only its
own headers and those of the rooms it names there, so that the arrows
between rooms run one way; and a room built as a library of the top
CMakeLists.txt (scrawl_library) links what its Uses: line names: every room
it names is reached through its links, and every room it links directly is
named; and no rooms name each other in a circle, however long.

A room's "Face:" line names the headers other rooms may include; the rest
are its inside. Including another room's header that is not in its face
fails, from a room or from the tests alike, and so does a header of the face
including one of its room's inside (which would hand it on), but for one thing: test code
sees inside the rooms it is built to test, the rooms of the libraries that
name it: a unit test in tests/AREA those on its scrawl_tests(AREA ...) line
in tests/CMakeLists.txt, the tests' support (tests/support) those
scrawl_test_support links, a fuzz target fuzz/NAME_fuzz.cpp those of its
NAME_libs in fuzz/CMakeLists.txt, a benchmark (and the fuzz targets' world)
those its program (its library) links in bench/CMakeLists.txt (in
fuzz/CMakeLists.txt); an INTERFACE library counts as the rooms it
gathers. Prints each include, link, face and circle that breaks this, and
what to change."""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
include = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
folder = re.compile(r"[\w.-]+(/[\w.-]+)*")
header_name = re.compile(r"[\w.-]+\.h(pp)?")
source_patterns = ("*.c", "*.cpp", "*.h", "*.hpp")


def cmake_text(where):
    path = top / where / "CMakeLists.txt"
    return re.sub(r"#.*", "", path.read_text()) if path.exists() else ""


def link_graph(text):
    """The libraries of the build: the rooms each one is built from (none for
    an INTERFACE library, which only gathers others) and what it links."""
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


def rooms_built(libraries, rooms_of, links):
    """The rooms these libraries are built from, an INTERFACE library counted
    as the rooms of those it gathers."""
    found = set()
    for library in libraries:
        found |= set(rooms_of.get(library) or direct_rooms(library, rooms_of, links))
    return found


def tested_rooms(rooms_of, links):
    """For each folder or file of test code, the rooms it is built to test
    and where the build says so."""
    tested = {}
    for area, libs in re.findall(r"^\s*scrawl_tests\(\s*(\S+)([^)]*)\)", cmake_text("tests"), re.M):
        tested[f"tests/{area}"] = (libs.split(), f"its scrawl_tests({area} ...) line")
    tested["tests/support"] = (["scrawl_test_support"], "scrawl_test_support's links")
    for name, libs in re.findall(r"^\s*set\(\s*(\w+)_libs\s([^)]*)\)", cmake_text("fuzz"), re.M):
        tested[f"fuzz/{name}_fuzz.cpp"] = (libs.split(), f"its {name}_libs")
    # A program or library built of named files there: a benchmark, the fuzz targets' world.
    for where in ("bench", "fuzz"):
        for kind, name, files in re.findall(r"^\s*add_(executable|library)\(\s*(\S+)([^)]*)\)",
                                            cmake_text(where), re.M):
            for file in (f for f in files.split() if "." in f and "$" not in f):
                tested[f"{where}/{file}"] = ([name], f"its {'program' if kind == 'executable' else 'library'} "
                                                     f"{name}'s links")
    return {where: (rooms_built(libs, rooms_of, links), said) for where, (libs, said) in tested.items()}


def names_on(line, pattern):
    """The names a README line gives, notes such as "(nothing of the project)"
    left out."""
    return {name for name in (n.strip() for n in line.split(",")) if pattern.fullmatch(name)}


def read_rooms(broken):
    """Each room's Uses: (the rooms it names) and Face: (its headers others
    may include; None where the line is missing)."""
    uses, faces = {}, {}
    for readme in sorted(top.rglob("README.md")):
        room = readme.parent.relative_to(top).as_posix()
        text = readme.read_text()
        uses_line = re.search(r"^Uses:(.*)$", text, re.M)
        if uses_line is None or room.startswith(("build", ".")):
            continue
        uses[room] = names_on(uses_line.group(1), folder) - {room}
        face_line = re.search(r"^Face:(.*)$", text, re.M)
        faces[room] = None if face_line is None else names_on(face_line.group(1), header_name)
        if faces[room] is None:
            broken.append(f"{readme.relative_to(top)}: no Face: line; add one under Uses: naming the headers "
                          f"other rooms may include (Face: a.h, b.h), or none (Face: (none))")
        for name in sorted(faces[room] or ()):
            if not (readme.parent / name).is_file():
                broken.append(f"{readme.relative_to(top)}: Face: names {name}, which {room} does not hold")
    return uses, faces


def includes(source):
    """Each include of the tree's: a quoted one, or one in angle brackets
    that names a file from the top (the include path is the source root);
    one of the system's names no file of the tree and is left out."""
    for number, line in enumerate(source.read_text().splitlines(), 1):
        found = include.match(line)
        if found and found.group(1):
            yield number, found.group(1)
        elif found and (top / found.group(2)).is_file():
            yield number, found.group(2)


def room_of_header(header, source, faces):
    """The room whose file an include names, as the compiler finds it (beside
    the source first, then from the top), or None for a header of no room
    (the tests' own, the system's)."""
    for path in (source.parent / header, top / header):
        if path.exists():
            room = path.parent.relative_to(top).as_posix()
            return room if room in faces else None
    return None


def face_faults(source, room, faces, tested):
    """Each include of `source` (of `room`, None for the tests) that reaches
    inside another room it may not see inside."""
    where = source.relative_to(top).as_posix()
    seen, said = next((tested[key] for key in (where, where.rsplit("/", 1)[0]) if key in tested), (set(), None))
    for number, header in includes(source):
        used = room_of_header(header, source, faces)
        if used is None or used == room or used in seen or faces[used] is None:
            continue
        name = header.rsplit("/", 1)[-1]
        if name in faces[used]:
            continue
        why = f" (test code sees inside only what it is built to test: {', '.join(sorted(seen))}, by {said})" \
            if said else ""
        yield (f"{where}:{number}: includes {header}, which is inside {used}{why}; "
               f"to offer it to other rooms, add {name} to the Face: line of {used}/README.md")


def leak_faults(source, room, faces):
    """Each include by a header of `room`'s face of a header inside it:
    whoever may include the face would get the inside with it."""
    if source.name not in (faces[room] or ()):
        return
    for number, header in includes(source):
        name = header.rsplit("/", 1)[-1]
        if room_of_header(header, source, faces) == room and name not in faces[room]:
            yield (f"{source.relative_to(top)}:{number}: includes {header}, which is inside {room}, from its "
                   f"face, so that every room including {source.name} sees inside; declare what the face needs "
                   f"in a header of the face, or add {name} to the Face: line of {room}/README.md")


def room_faults(room, uses, faces, tested, rooms_of, links, library_of):
    allowed = {room} | uses[room]
    readme = f"{room}/README.md"
    for source in sorted(s for pattern in source_patterns for s in (top / room).glob(pattern)):
        for number, header in includes(source):
            used = header.rsplit("/", 1)[0] if "/" in header else room
            if used not in allowed:
                yield (f"{source.relative_to(top)}:{number}: includes {header}, but {room} uses only "
                       f"{', '.join(sorted(allowed - {room})) or 'nothing'}")
        yield from face_faults(source, room, faces, tested)
        yield from leak_faults(source, room, faces)
    library = library_of.get(room)
    if library is None:
        return
    reached = reached_rooms(library, rooms_of, links) - {room}
    for name in sorted(uses[room] - reached):
        yield f"{readme}: {room} uses {name}, but its library {library} does not link it"
    for name in sorted(direct_rooms(library, rooms_of, links) - allowed):
        yield f"{readme}: {room}'s library {library} links {name}, which its Uses: line does not name"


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


def main():
    rooms_of, links = link_graph("\n".join(cmake_text(where) for where in ("", "tests", "fuzz", "bench")))
    library_of = {room: name for name, dirs in rooms_of.items() for room in dirs}
    tested = tested_rooms(rooms_of, links)
    broken = []
    uses, faces = read_rooms(broken)
    for room in sorted(uses):
        broken.extend(room_faults(room, uses, faces, tested, rooms_of, links, library_of))
    # The tests are no room: only the faces hold them.
    for source in sorted(s for pattern in source_patterns for s in (top / "tests").rglob(pattern)):
        if not source.relative_to(top).as_posix().startswith("tests/data/"):
            broken.extend(face_faults(source, None, faces, tested))
    broken.extend(f"rooms use each other in a circle: {' -> '.join(circle)}" for circle in circles(uses))
    for line in broken:
        print(line)
    if not uses:
        print("no rooms found under", top)
    return 1 if broken or not uses else 0


sys.exit(main())
