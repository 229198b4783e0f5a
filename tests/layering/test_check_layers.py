#!/usr/bin/env python3
"""The layering check itself: a small tree with one fault of each kind must fail and name
each offending include; the same tree without them must pass (upward includes within the
toolkit, a page including a widget)."""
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
    "ui/pages/mixing/param_edit.cpp": '#include "ui/widgets/text_entry.h"\n#include "ui/toolkit/box.h"\n',
    # The toolkit upward: each file includes its own rank and below.
    "ui/toolkit/obj.cpp": '#include "ui/toolkit/obj.h"\n#include "core/view/flex.h"\n',
    "ui/toolkit/box.h": '#include "ui/toolkit/obj.h"\n#include "ui/toolkit/style.h"\n',
    "ui/toolkit/box_draw.cpp": '#include "ui/toolkit/box.h"\n#include "ui/toolkit/color.h"\n',
    "ui/toolkit/flex_layout.cpp": '#include "ui/toolkit/box.h"\n#include "ui/toolkit/scroll.h"\n',
    "ui/toolkit/pressable.cpp": '#include "ui/toolkit/box.h"\n#include "ui/toolkit/scroll.h"\n',
    "ui/toolkit/dropdown.cpp": '#include "ui/toolkit/button.h"\n#include "ui/toolkit/flex_layout.h"\n',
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
    # The toolkit downward only: geometry below the box, the box below layout, scrolling
    # below pressing.
    "ui/toolkit/obj.h": ('#include "ui/toolkit/box.h"\n', "ui/toolkit/obj may not include ui/toolkit/box"),
    "ui/toolkit/box_style.cpp": ('#include "ui/toolkit/flex_layout.h"\n',
                                 "ui/toolkit/box_style may not include ui/toolkit/flex_layout"),
    "ui/toolkit/scroll.cpp": ('#include "ui/toolkit/pressable.h"\n',
                              "ui/toolkit/scroll may not include ui/toolkit/pressable"),
    "ui/toolkit/pressable.h": ('#include "ui/toolkit/label.h"\n', "ui/toolkit/pressable may not include ui/toolkit/label"),
    "ui/toolkit/new_widget.cpp": ('#include "ui/toolkit/box.h"\n', "unknown toolkit file"),
    "ui/toolkit/list.cpp": ('#include "ui/widgets/fader.h"\n', "ui/toolkit/ includes no other folder of ui/"),
    "ui/widgets/text_entry.cpp": ('#include "ui/pages/mixing/param_edit.h"\n', "ui/widgets/ may not include ui/pages/"),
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
