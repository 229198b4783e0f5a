#!/usr/bin/env python3
"""Test files are compiled in batches (several files in one translation unit). A constant a
test file defines for itself at namespace scope then hides a project constant of the same
name from every other file of its batch: their code still compiles, against the wrong
value. This check names each test file's own constants that share a name with one the
project's headers declare.

Usage: check_batch_names.py ROOT   (exit status 1 when a name is shared)
"""
import glob
import os
import re
import sys

HEADER_DIRS = ["core", "ui", "app", "bridge", "sim", "tests/support"]
TEST_DIRS = ["tests"]
# `const T NAME(...)`, `constexpr T NAME = ...`, `static const char* const NAME[] = ...`
# at the start of a line, that is at namespace scope in this code's style.
DEFINITION = re.compile(
    r"^(?:static\s+)?(?:inline\s+)?(?:constexpr|const)\s+[\w:<>, ]+?[\s*&]+(?:const\s+)?(\w+)\s*(?:\[[^\]]*\])?\s*[=({]")
DECLARATION = re.compile(r"^extern\s+[\w:<>*, ]+?\s+\**(\w+)\s*(?:\[|;)")


def names(path, header):
    found = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = DEFINITION.match(line) or (DECLARATION.match(line) if header else None)
            if m:
                found.setdefault(m.group(1), number)
    return found


def main(root):
    project = {}
    for d in HEADER_DIRS:
        for path in sorted(glob.glob(os.path.join(root, d, "**", "*.h"), recursive=True)):
            for name in names(path, True):
                project.setdefault(name, os.path.relpath(path, root))
    shared = []
    for d in TEST_DIRS:
        for path in sorted(glob.glob(os.path.join(root, d, "**", "*.cpp"), recursive=True)):
            for name, line in names(path, False).items():
                if name in project:
                    shared.append(f"{os.path.relpath(path, root)}:{line}: {name} is also {project[name]}'s")
    for s in shared:
        print(s)
    if shared:
        print(f"{len(shared)} test constant(s) hide a project name in their batch: give them a name of their own")
    return 1 if shared else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
