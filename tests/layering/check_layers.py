#!/usr/bin/env python3
"""Checks the include rules of the source tree and names every include that breaks them.

  core/  never includes Qt, ui/, app/, sim/ or assets/; inside core/ the layers run
         base -> text -> resources -> model -> link -> view | tools | media, and a
         file includes only its own folder or folders below it.
  ui/    never includes app/ or sim/.
  sim/   never includes Qt, ui/ or app/ (the stand-in links the core alone).
  bridge/ never includes Qt, ui/, app/ or sim/ (the OSC bridge links the core alone).

Usage: check_layers.py SOURCE_ROOT   (exit status 1 and one line per fault when broken)
"""
import os
import re
import sys

CORE_RANK = {"base": 0, "text": 1, "resources": 2, "model": 3, "link": 4, "view": 5, "tools": 5, "media": 5}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z]|^Qt[A-Za-z]*/")


def check_file(root, path):
    """Returns the faults of one source file as printable lines."""
    rel = os.path.relpath(path, root).replace(os.sep, "/")
    top = rel.split("/")[0]
    faults = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            close = ">" if kind == "<" else '"'
            where = f"{rel}:{number}: #include {kind}{target}{close}"
            if kind == "<":
                if top in ("core", "sim", "bridge") and QT_HEADER.match(target):
                    faults.append(f"{where}: Qt in a Qt-free folder")
                continue
            target_top = target.split("/")[0]
            if top == "core":
                if target_top != "core":
                    faults.append(f"{where}: core/ includes only core/")
                    continue
                parts = rel.split("/")
                tparts = target.split("/")
                if len(parts) < 3 or len(tparts) < 3:
                    continue
                src, dst = parts[1], tparts[1]
                if src not in CORE_RANK or dst not in CORE_RANK:
                    faults.append(f"{where}: unknown core layer")
                elif src != dst and CORE_RANK[dst] >= CORE_RANK[src]:
                    faults.append(f"{where}: core/{src} may not include core/{dst}")
            elif top == "ui" and target_top in ("app", "sim"):
                faults.append(f"{where}: ui/ may not include {target_top}/")
            elif top == "sim" and target_top in ("ui", "app"):
                faults.append(f"{where}: the stand-in links the core alone")
            elif top == "bridge" and target_top in ("ui", "app", "sim"):
                faults.append(f"{where}: the OSC bridge links the core alone")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    faults = []
    for top in ("core", "ui", "sim", "bridge"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    faults += check_file(root, os.path.join(folder, name))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layering")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
