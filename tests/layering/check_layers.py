#!/usr/bin/env python3
"""Checks the include rules of the source tree and names every include that breaks them.

  core/  never includes Qt, ui/, app/, sim/ or assets/; inside core/ the layers run
         base -> text -> resources -> model -> link -> view | tools | media, and a
         file includes only its own folder or folders below it.
  ui/    never includes app/ or sim/; ui/widgets/ never includes ui/pages/ (a page hands
         a widget its handlers instead); ui/toolkit/ includes no other folder of ui/,
         and inside it the files run in the order of TOOLKIT_RANK (by file name,
         header and source alike): a file includes only files of its own rank or below.
  sim/   never includes Qt, ui/ or app/ (the stand-in links the core alone).
  bridge/ never includes Qt, ui/, app/ or sim/ (the OSC bridge links the core alone).

Usage: check_layers.py SOURCE_ROOT   (exit status 1 and one line per fault when broken)
"""
import os
import re
import sys

CORE_RANK = {"base": 0, "text": 1, "resources": 2, "model": 3, "link": 4, "view": 5, "tools": 5, "media": 5}
# Geometry and style properties at the bottom, then the box; above it scrolling (offsets
# within the bounds the layout reports), the layout (it re-clamps the scroll after each
# pass) and pressing (it hands drags to the scroll); then the window and the stock
# widgets. A lower file reaches a higher one only through the handler tables it is given
# (ObjClass, BoxParts, PressHandlers).
TOOLKIT_RANK = {
    "color": 0, "theme": 0, "area_qt": 0, "translate_qt": 0,
    "obj": 1, "style": 1,
    "box": 2, "box_style": 2, "box_content": 2, "box_draw": 2,
    "scroll": 3,
    "flex_layout": 4, "box_layout": 4,
    "pressable": 5, "box_input": 5,
    "window": 6, "window_icon": 6, "mirror": 6, "fonts": 6, "images": 6, "overlay": 6, "text_box": 6, "file_dialog": 6,
    "label": 7, "image": 7, "button": 7, "bar": 7, "slider": 7, "switch": 7, "checkbox": 7, "spinner": 7,
    "list": 7, "dropdown": 7, "tile": 7, "style_helpers": 7, "widget_kind": 7,
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z]|^Qt[A-Za-z]*/")


def toolkit_name(path):
    """ui/toolkit/box_draw.cpp -> box_draw; None outside the toolkit."""
    parts = path.split("/")
    if len(parts) != 3 or parts[:2] != ["ui", "toolkit"]:
        return None
    return os.path.splitext(parts[2])[0]


def ui_fault(rel, target):
    """The rule an include from ui/ to ui/ breaks, or None."""
    if target.split("/")[0] != "ui":
        return None
    src_folder = rel.split("/")[1] if rel.count("/") >= 2 else ""
    dst_folder = target.split("/")[1] if target.count("/") >= 2 else ""
    if src_folder == "widgets" and dst_folder == "pages":
        return "ui/widgets/ may not include ui/pages/"
    if src_folder != "toolkit":
        return None
    if dst_folder != "toolkit":
        return "ui/toolkit/ includes no other folder of ui/"
    src, dst = toolkit_name(rel), toolkit_name(target)
    if src not in TOOLKIT_RANK or dst not in TOOLKIT_RANK:
        return "unknown toolkit file"
    if TOOLKIT_RANK[dst] > TOOLKIT_RANK[src]:
        return f"ui/toolkit/{src} may not include ui/toolkit/{dst}"
    return None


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
            elif top == "ui":
                fault = ui_fault(rel, target)
                if fault:
                    faults.append(f"{where}: {fault}")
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
