#!/usr/bin/env python3
"""Folder cycles in the #include graph of engine/ and src/.

Every quoted #include of a file below engine/ or src/ is resolved (beside the file, from the tree's
top, from src/) and becomes an edge between the two files' folders: engine/<folder> and
src/<folder> (src's nested board folders count as src/boards). The graph of folders must have no
cycle, and engine/ must never include from src/: the layers only hold if the build could follow
them one way.

    tools/include_cycles.py [--strict engine|src|all] [--root DIR]

Cycles and engine-includes-src are always printed; the exit status is 1 only for findings inside
the parts named by --strict (engine by default; scripts/test and ctest check all).
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inl")
PARTS = ("engine", "src")


def folder_of(path):
    """engine/render/Texture.h -> engine/render; src/boards/hex/X.h -> src/boards; src/X.h -> src."""
    parts = path.split("/")
    if len(parts) <= 2:
        return parts[0]
    return parts[0] + "/" + parts[1]


def resolve(root, including, name):
    for base in (os.path.dirname(including), "", "src"):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def folder_graph(root):
    edges = {}
    for part in PARTS:
        for directory, _, files in os.walk(os.path.join(root, part)):
            for file_name in files:
                if not file_name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(directory, file_name)
                relative = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as source:
                    text = source.read()
                for name in INCLUDE.findall(text):
                    target = resolve(root, relative, name)
                    if target is None or target.split("/")[0] not in PARTS:
                        continue
                    here, there = folder_of(relative), folder_of(target)
                    if here != there:
                        edges.setdefault(here, {}).setdefault(there, []).append(relative)
    return edges


def strongly_connected(edges):
    """Tarjan's algorithm, iterative; components of more than one folder are the cycles."""
    nodes = sorted(set(edges) | {t for targets in edges.values() for t in targets})
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, {}))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, {})))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--strict", choices=("engine", "src", "all"), default="engine",
                        help="the part whose findings fail the run (default: engine)")
    options = parser.parse_args(argv)
    root = os.path.abspath(options.root)
    strict = PARTS if options.strict == "all" else (options.strict,)
    edges = folder_graph(root)

    failures = 0

    def report(part, text):
        nonlocal failures
        fails = part in strict
        failures += fails
        print(("error: " if fails else "note: ") + text)

    for here in sorted(edges):
        if here.startswith("engine"):
            for there, files in sorted(edges[here].items()):
                if there.startswith("src"):
                    report("engine", f"{here} includes {there} ({files[0]})")
    for component in strongly_connected(edges):
        members = set(component)
        lines = []
        for here in component:
            for there, files in sorted(edges[here].items()):
                if there in members:
                    lines.append(f"    {here} -> {there} ({files[0]})")
        part = "engine" if all(m.startswith("engine") for m in component) else "src"
        report(part, "folder cycle " + " <-> ".join(component) + "\n" + "\n".join(lines))

    if failures == 0:
        print(f"include graph: {len(edges)} folders, no cycle in " + ", ".join(strict))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
