#!/usr/bin/env python3
"""Checks that every include follows the library graph the build declares.

The graph is read from the root CMakeLists.txt: each `kx_module(NAME [DIR
folder] [DEPENDS modules...] ...)` is a library built from its folder (the
folder NAME/ unless DIR says otherwise), less the folders of other modules
inside it; a module folder's main.cpp is the program's entry, over the module
that `kx_program(MODULE)` names. A source file may include headers of its own library and of the
libraries below it (DEPENDS, followed through); a test under tests/ belongs to
the library of the folder it mirrors, and may also include the test support of
those libraries and the fixture writers of tools/. tests/fuzz/ and
tests/programs/ link whole programs and are not checked.

The check also fails on a cycle in the graph and on a DEPENDS entry whose
headers neither the library nor its tests include, so the graph stays the one
the code needs.

    check_layers.py [--root DIR]

Prints one line per finding and exits 1 when there is any, 0 otherwise.
"""
import argparse
import os
import re
import sys

SOURCE_ENDINGS = (".cpp", ".h", ".hpp", ".inc")
UNCHECKED_TESTS = ("tests/fuzz/", "tests/programs/")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
MODULE_CALL = re.compile(r"^\s*kx_module\(([^)]*)\)", re.MULTILINE)
PROGRAM_CALL = re.compile(r"^\s*kx_program\((\w+)\)", re.MULTILINE)
KEYWORDS = ("DIR", "DEPENDS", "LIBS")


class Graph:
    def __init__(self, modules, program=None):
        # name -> (folder, [dependencies])
        self.modules = modules
        # The module the program's entry links.
        self.program = program
        self.folders = sorted(((folder, name) for name, (folder, _) in modules.items()),
                              key=lambda item: -len(item[0]))

    def module_of(self, path):
        """The module whose folder holds `path` (relative, with slashes), or None.
        A module folder's own main.cpp is the program's entry."""
        for folder, name in self.folders:
            if path == folder + "/main.cpp" and self.program:
                return self.program
            if path.startswith(folder + "/"):
                return name
        return None

    def below(self, name):
        """The module and every module below it."""
        seen = set()
        pending = [name]
        while pending:
            current = pending.pop()
            if current in seen or current not in self.modules:
                continue
            seen.add(current)
            pending.extend(self.modules[current][1])
        return seen

    def cycle(self):
        """One cycle of the graph as a list of names, or None."""
        state = {}

        def visit(name, trail):
            state[name] = "open"
            for dep in self.modules[name][1]:
                if dep not in self.modules:
                    continue
                if state.get(dep) == "open":
                    return trail[trail.index(dep):] + [dep] if dep in trail else [name, dep]
                if dep not in state:
                    found = visit(dep, trail + [dep])
                    if found:
                        return found
            state[name] = "done"
            return None

        for name in self.modules:
            if name not in state:
                found = visit(name, [name])
                if found:
                    return found
        return None


def read_graph(root):
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as file:
        text = file.read()
    text = "\n".join(line.split("#", 1)[0] for line in text.splitlines())
    modules = {}
    for match in MODULE_CALL.finditer(text):
        words = match.group(1).split()
        name, folder, deps, key = words[0], words[0], [], None
        for word in words[1:]:
            if word in KEYWORDS:
                key = word
            elif key == "DIR":
                folder = word
            elif key == "DEPENDS":
                deps.append(word)
        modules[name] = (folder, deps)
    program = PROGRAM_CALL.search(text)
    return Graph(modules, program.group(1) if program else None)


def source_files(root, top):
    base = os.path.join(root, top)
    for folder, dirs, files in os.walk(base):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for file in sorted(files):
            if file.endswith(SOURCE_ENDINGS):
                yield os.path.relpath(os.path.join(folder, file), root).replace(os.sep, "/")


def resolve(root, including, included, search):
    """The file an include names, relative to root, or None when it is not ours."""
    candidates = [os.path.join(os.path.dirname(including), included)]
    candidates += [os.path.join(place, included) for place in search]
    for candidate in candidates:
        path = os.path.normpath(candidate).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, path)):
            return path
    return None


def includes_of(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as file:
        for number, line in enumerate(file, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def owner_of(graph, path):
    """The module a header belongs to, for library, test-support and tool files."""
    if path.startswith("tests/"):
        return graph.module_of(path[len("tests/"):])
    if path.startswith("tools/"):
        return "tools"
    return graph.module_of(path)


def check(root):
    graph = read_graph(root)
    findings = []
    found_cycle = graph.cycle()
    if found_cycle:
        findings.append("the library graph has a cycle: " + " -> ".join(found_cycle))
    for name, (folder, deps) in sorted(graph.modules.items()):
        for dep in deps:
            if dep not in graph.modules:
                findings.append(f"{name} depends on {dep}, which is no library")
    used = {name: set() for name in graph.modules}
    tops = sorted({folder.split("/")[0] for folder, _ in graph.modules.values()})
    for top in tops + ["tests"]:
        for path in source_files(root, top):
            if path.startswith(UNCHECKED_TESTS):
                continue
            is_test = path.startswith("tests/")
            module = owner_of(graph, path)
            if module is None:
                continue
            allowed = graph.below(module)
            search = [".", "tests", "tools"] if is_test else ["."]
            for number, included in includes_of(root, path):
                target = resolve(root, path, included, search)
                if target is None:
                    continue
                owner = owner_of(graph, target)
                if owner is None or (is_test and owner == "tools"):
                    continue
                used[module].add(owner)
                if owner not in allowed:
                    findings.append(f"{path}:{number}: {module} includes \"{included}\" of {owner}, "
                                    f"which is not below it")
    for name, (folder, deps) in sorted(graph.modules.items()):
        for dep in deps:
            if dep in graph.modules and dep not in used[name]:
                findings.append(f"{name} depends on {dep} but includes none of its headers")
    return findings


def main():
    parser = argparse.ArgumentParser(description="Checks includes against the library graph.")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    arguments = parser.parse_args()
    findings = check(os.path.abspath(arguments.root))
    for finding in findings:
        print(finding)
    if findings:
        print(f"{len(findings)} include(s) against the library graph")
        return 1
    print("every include follows the library graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
