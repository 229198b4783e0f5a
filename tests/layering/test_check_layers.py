#!/usr/bin/env python3
"""The layering check itself: a small tree with one fault of each kind must fail and name
each offending include; the same tree without them must pass."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

CLEAN = {
    "core/base/clock.h": '#include <cstdint>\n',
    "core/model/store.cpp": '#include "core/model/store.h"\n#include "core/base/clock.h"\n#include "core/text/tr.h"\n',
    "core/link/link.cpp": '#include "core/model/store.h"\n',
    "ui/widgets/fader.cpp": '#include <QWidget>\n#include "core/model/store.h"\n#include "ui/toolkit/box.h"\n',
    "sim/main.cpp": '#include "core/link/link.h"\n',
    "bridge/osc_map.cpp": '#include <lo/lo.h>\n#include "core/model/store.h"\n#include "bridge/osc_map.h"\n',
}
FAULTS = {
    "core/model/bad_ui.cpp": ('#include "ui/widgets/fader.h"\n', "core/ includes only core/"),
    "core/model/bad_up.cpp": ('#include "core/link/link.h"\n', "core/model may not include core/link"),
    "core/base/bad_qt.cpp": ('#include <QString>\n', "Qt in a Qt-free folder"),
    "core/text/bad_app.cpp": ('#include "app/startup.h"\n', "core/ includes only core/"),
    "ui/shell/bad_app.cpp": ('#include "app/main_loop.h"\n', "ui/ may not include app/"),
    "sim/bad_ui.cpp": ('#include "ui/toolkit/box.h"\n', "the stand-in links the core alone"),
    "bridge/bad_qt.cpp": ('#include <QObject>\n', "Qt in a Qt-free folder"),
    "bridge/bad_app.cpp": ('#include "app/startup.h"\n', "the OSC bridge links the core alone"),
}


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, CLEAN)
        clean = run(root)
        if clean.returncode != 0:
            failures.append("a clean tree failed:\n" + clean.stdout)
        write_tree(root, {path: text for path, (text, _) in FAULTS.items()})
        broken = run(root)
        if broken.returncode != 1:
            failures.append(f"a broken tree gave status {broken.returncode}")
        for path, (text, reason) in FAULTS.items():
            line = f"{path}:1: {text.strip()}: {reason}"
            if line not in broken.stdout.splitlines():
                failures.append(f"not named: {line}\n{broken.stdout}")
        if len(broken.stdout.splitlines()) != len(FAULTS) + 1:
            failures.append("more faults named than planted:\n" + broken.stdout)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
