#!/usr/bin/env python3
"""Lists the characters the font subset must keep: printable ASCII, all of GB2312, and
every other character written in the program's sources (texts, translation tables).

Usage: collect_chars.py SOURCE_ROOT OUT_FILE

OUT_FILE is rewritten only when its content changes, so the subset is remade only then.
"""
import os
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".inc")
SKIP_DIRS = {"build", "assets", "bench"}


def gb2312_chars():
    chars = set()
    for hi in range(0xA1, 0xF8):
        for lo in range(0xA1, 0xFF):
            try:
                chars.add(bytes((hi, lo)).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return chars


def source_chars(root):
    chars = set()
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d not in SKIP_DIRS
                         and not d.startswith("build"))
        for name in files:
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                chars.update(c for c in f.read() if ord(c) >= 0xA0)
    return chars


def main():
    root, out = sys.argv[1], sys.argv[2]
    chars = {chr(c) for c in range(0x20, 0x7F)} | gb2312_chars() | source_chars(root)
    chars = {c for c in chars if not 0xD800 <= ord(c) < 0xE000}
    text = "".join(sorted(chars)) + "\n"
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
