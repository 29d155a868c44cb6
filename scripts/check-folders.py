#!/usr/bin/python3
"""Checks that the source folders form layers: each folder under libs/ and app/ is one library,
and the folders' includes never go up and never close a cycle.

  /usr/bin/python3 scripts/check-folders.py [ROOT]

The layers, lowest first: libs/* (the formats and services), app/* (the application), then the
front ends (cli, desktop) and the build tools (tools/*). A folder may include folders of its own
layer or of a lower one; within a layer the includes between folders must form no cycle. Tests
(any tests/ folder) may include anything. Prints every include that breaks a rule, with the
file and line, and exits 1 when there is one; prints the folder graph's size and exits 0 otherwise.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".cc")
# The folders whose headers are included by their path below them ("bytes/bytes.hpp" is
# libs/bytes/bytes.hpp); the others by their path from the root ("desktop/…", "cli/…").
INCLUDE_ROOTS = ("libs", "app", ".")
LAYERS = {"libs": 0, "app": 1, "cli": 2, "desktop": 2, "tools": 3}


def folder_of(relative):
    """The library folder a file belongs to: libs/X, app/X, tools/X, or cli / desktop."""
    parts = relative.split("/")
    if parts[0] in ("libs", "app", "tools") and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def layer_of(folder):
    return LAYERS.get(folder.split("/")[0])


def resolve(root, include):
    for base in INCLUDE_ROOTS:
        path = os.path.normpath(os.path.join(root, base, include))
        if os.path.isfile(path):
            return os.path.relpath(path, root)
    return None  # a system or generated header


def includes(root):
    """Every (from folder, to folder, file, line) of a quoted include between two folders."""
    for top in LAYERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if d != "tests"]
            for name in files:
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as source:
                    text = source.read()
                for match in INCLUDE.finditer(text):
                    target = resolve(root, match.group(1))
                    if target is None or target.split("/")[0] not in LAYERS:
                        continue
                    source_folder, target_folder = folder_of(relative), folder_of(target)
                    if source_folder != target_folder:
                        line = text.count("\n", 0, match.start()) + 1
                        yield source_folder, target_folder, f"{relative}:{line}", match.group(1)


def find_cycle_edges(graph):
    """The edges that lie on a cycle: a -> b where b reaches a."""
    def reaches(start, goal):
        seen, stack = set(), [start]
        while stack:
            node = stack.pop()
            if node == goal:
                return True
            if node not in seen:
                seen.add(node)
                stack.extend(graph.get(node, ()))
        return False
    return {(a, b) for a, targets in graph.items() for b in targets if reaches(b, a)}


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    graph, sites, problems = {}, {}, []
    for source, target, where, include in includes(root):
        graph.setdefault(source, set()).add(target)
        sites.setdefault((source, target), []).append(f"{where}: #include \"{include}\"")
        if layer_of(target) > layer_of(source):
            problems.append(f"{where}: {source} includes {target}, a folder above it (\"{include}\")")
    for source, target in sorted(find_cycle_edges(graph)):
        for site in sites[(source, target)]:
            problems.append(f"{site}: {source} -> {target} closes a cycle of folders")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"folders: {len(graph)} folders, {sum(len(t) for t in graph.values())} includes between them, "
          "no cycle, none upward")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
