#!/usr/bin/env python3
"""The man pages and the user guide against the programs' own usage tables.

  1. `usage_docs --check` over the tree: every generated part of docs/man/*.1 and
     docs/user-guide.md is what core/base/usage_text.cpp makes of it today.
  2. The check itself, on a copy of those files: a line changed inside a part, a part's
     END marker gone or a part left out must fail and name the part; a change outside
     the parts must pass.
  3. Every option, command and environment variable a program prints as its usage
     appears in its man page and in the user guide. A program given as NAME=BINARY is
     asked itself (and must print what usage_docs prints for it); the others through
     `usage_docs --help-of NAME`.

Usage: check_docs.py SOURCE_ROOT USAGE_DOCS [NAME=BINARY ...]   (status 1 with the reasons)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

GUIDE = "docs/user-guide.md"
MAN = {"tavro8": "docs/man/tavro8.1", "tavro8-sim": "docs/man/tavro8-sim.1", "tavro8-scene": "docs/man/tavro8-scene.1",
       "tavro8-osc": "docs/man/tavro8-osc.1"}
DOC_FILES = [GUIDE] + list(MAN.values())


def run(args):
    return subprocess.run(args, capture_output=True, text=True, timeout=60)


def check_tree(usage_docs, root):
    r = run([usage_docs, "--check", root])
    return r.returncode, r.stderr


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def part_line(text, key, offset):
    """The index of a line `offset` lines after the BEGIN marker of part `key`."""
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if line.endswith("BEGIN generated " + key) or line.endswith("BEGIN generated " + key + " -->"):
            return lines, i + offset
    raise LookupError(f"no part '{key}'")


def planted_faults(usage_docs, root, failures):
    """Copies of the documents with one fault each must fail, naming the part."""
    changed_inside = [  # (file, part, line of the part)
        (GUIDE, "tavro8 environment", 9),
        (MAN["tavro8"], "tavro8 options", 3),
        (MAN["tavro8-sim"], "tavro8-sim options", 3),
        (MAN["tavro8-scene"], "tavro8-scene synopsis", 1),
        (MAN["tavro8-osc"], "tavro8-osc options", 3),
    ]
    with tempfile.TemporaryDirectory() as scratch:
        # The copy is brought up to date first, so that this part does not depend on the tree's.
        for rel in DOC_FILES:
            os.makedirs(os.path.dirname(os.path.join(scratch, rel)), exist_ok=True)
            shutil.copyfile(os.path.join(root, rel), os.path.join(scratch, rel))
        r = run([usage_docs, scratch])
        if r.returncode != 0:
            failures.append(f"usage_docs could not write a copy of the documents:\n{r.stderr}")
            return
        clean = {rel: read(os.path.join(scratch, rel)) for rel in DOC_FILES}

        def expect(what, fails, key=None):
            status, errors = check_tree(usage_docs, scratch)
            if fails and (status != 1 or (key and f"'{key}'" not in errors)):
                failures.append(f"{what}: not found (status {status}, naming '{key}'?):\n{errors}")
            if not fails and status != 0:
                failures.append(f"{what}: refused (status {status}):\n{errors}")
            for rel, text in clean.items():
                write(os.path.join(scratch, rel), text)

        expect("an up-to-date copy", False)
        for rel, key, offset in changed_inside:
            path = os.path.join(scratch, rel)
            lines, i = part_line(read(path), key, offset)
            lines[i] += " (planted)"
            write(path, "\n".join(lines))
            expect(f"a line changed in the part '{key}' of {rel}", True, key)

        path = os.path.join(scratch, GUIDE)
        text = read(path)
        write(path, text.replace("<!-- END generated tavro8-sim options -->", ""))
        expect("a part without its END marker", True, "tavro8-sim options")

        path = os.path.join(scratch, MAN["tavro8"])
        text = read(path)
        start = text.index('.\\" BEGIN generated tavro8 environment')
        end = text.index('.\\" END generated tavro8 environment\n') + len('.\\" END generated tavro8 environment\n')
        write(path, text[:start] + text[end:])
        expect("a part left out", True, "tavro8 environment")

        path = os.path.join(scratch, GUIDE)
        write(path, read(path) + "\nA sentence outside every part.\n")
        expect("a change outside the parts", False)


def usage_words(name, text):
    """The options, commands and variables a usage text names."""
    if name in ("tavro8", "tavro8-osc"):
        return re.findall(r"^  (-{1,2}[\w-]+|TAVRO8_\w+)", text, re.M)
    if name == "tavro8-sim":
        return re.findall(r"\[(--[\w-]+)", text)
    return re.findall(r"^(?:usage:)?\s+tavro8-scene (\w+)", text, re.M)


def program_usage(name, binary):
    """What the program prints as its usage (the stand-in prints it for a refused line)."""
    if name == "tavro8-sim":
        r = run([binary, "--no-such-option"])
        return r.returncode == 2, r.stderr.split("\n", 1)[1] if "\n" in r.stderr else r.stderr
    r = run([binary, "--help"])
    return r.returncode == 0, r.stdout


def roff_plain(text):
    return re.sub(r"\\f[BIRP]", "", text).replace("\\-", "-").replace("\\e", "\\")


def mentions(text, word):
    return re.search(r"(?<![\w-])" + re.escape(word) + r"(?![\w-])", text) is not None


def usage_in_docs(usage_docs, root, binaries, failures):
    guide = read(os.path.join(root, GUIDE))
    for name, man in MAN.items():
        expected = run([usage_docs, "--help-of", name]).stdout
        text = expected
        if name in binaries:
            ok, text = program_usage(name, binaries[name])
            if not ok or text != expected:
                failures.append(f"{name} prints another usage than its table:\n{text}\n--- the table:\n{expected}")
        words = usage_words(name, text)
        if len(words) < 4:
            failures.append(f"{name}: too few options read from its usage: {words}\n{text}")
        page = roff_plain(read(os.path.join(root, man)))
        for word in words:
            if not mentions(page, word):
                failures.append(f"{name} prints {word}, which {man} does not name")
            if not mentions(guide, word):
                failures.append(f"{name} prints {word}, which {GUIDE} does not name")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    root, usage_docs = sys.argv[1], sys.argv[2]
    binaries = dict(arg.split("=", 1) for arg in sys.argv[3:])
    failures = []
    status, errors = check_tree(usage_docs, root)
    if status != 0:
        failures.append(f"the documents differ from the usage tables (status {status}):\n{errors}")
    planted_faults(usage_docs, root, failures)
    usage_in_docs(usage_docs, root, binaries, failures)
    for f in failures:
        print(f)
    print(f"check_docs: {len(failures)} faults" if failures else "check_docs: documents and usage tables agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
