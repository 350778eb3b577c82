#!/usr/bin/env python3
"""tools/include_cycles.py over small trees: each holds one fault the script must find, or none."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                      "include_cycles.py")

# name: (files and what they include, --strict, expected exit status, text the output must hold)
CASES = {
    "layers one way": ({"engine/base/Log.h": [], "engine/scene/Node.h": ["engine/base/Log.h"],
                        "src/app/App.cpp": ["engine/scene/Node.h", "boards/Board.h"],
                        "src/boards/Board.h": ["engine/base/Log.h"]},
                       "all", 0, "no cycle"),
    "engine folders in a cycle": ({"engine/base/FileUtils.cpp": ["engine/scene/Director.h"],
                                   "engine/scene/Director.h": ["engine/base/FileUtils.h"],
                                   "engine/base/FileUtils.h": []},
                                  "engine", 1, "folder cycle engine/base <-> engine/scene"),
    "a cycle through three folders": ({"engine/a/A.h": ["engine/b/B.h"], "engine/b/B.h": ["engine/c/C.h"],
                                       "engine/c/C.h": ["engine/a/A.h"]},
                                      "engine", 1, "engine/a <-> engine/b <-> engine/c"),
    "engine including src": ({"engine/scene/Node.cpp": ["app/Environment.h"],
                              "src/app/Environment.h": []},
                             "engine", 1, "engine/scene includes src/app"),
    "a src cycle reported, not failed": ({"src/app/A.h": ["boards/B.h"], "src/boards/B.h": ["app/A.h"]},
                                         "engine", 0, "note: folder cycle src/app <-> src/boards"),
    "a src cycle failed when src is strict": ({"src/app/A.h": ["boards/B.h"],
                                               "src/boards/B.h": ["app/A.h"]},
                                              "src", 1, "error: folder cycle src/app <-> src/boards"),
    "nested board folders are one folder": ({"src/boards/hex/H.h": ["boards/B.h"],
                                             "src/boards/B.h": ["boards/hex/H.h"]},
                                            "all", 0, "no cycle"),
    "an include beside the file": ({"engine/a/A.cpp": ["A.h"], "engine/a/A.h": ["../b/B.h"],
                                    "engine/b/B.h": ["engine/a/A.h"]},
                                   "engine", 1, "engine/a <-> engine/b"),
}


def run_case(files, strict):
    with tempfile.TemporaryDirectory() as root:
        for path, includes in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as out:
                out.write("#pragma once\n#include <vector>\n")
                out.writelines(f'#include "{name}"\n' for name in includes)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root, "--strict", strict],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def main():
    failures = 0
    for name, (files, strict, status, text) in CASES.items():
        got, output = run_case(files, strict)
        if got != status or text not in output:
            failures += 1
            print(f"FAIL {name}: exit {got} (wanted {status}), wanted {text!r} in:\n{output}")
        else:
            print(f"ok   {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
