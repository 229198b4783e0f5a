#!/usr/bin/env python3
"""The batch-name check itself: a test constant named like a header's constant or extern
must be named; constants of other names, and names in the headers alone, must pass."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_batch_names.py")

FILES = {
    "ui/toolkit/tile.h": "constexpr uint16_t TILE_BG = 0x52CB;\nextern const QFont* font_14;\n",
    "tests/support/shots.h": "inline bool save_shot(QWidget* w, const char* name) { return true; }\n",
    "tests/ui/test_ok.cpp": "namespace {\nconst QColor SHEET_TILE_BG(1, 2, 3);\nconstexpr int ROWS = 4;\n}\n",
}
FAULTS = {
    "tests/ui/test_hides.cpp": "namespace {\nconst QColor TILE_BG(0x2A, 0x2E, 0x35);\n}\n",
    "tests/e2e/test_font.cpp": "namespace {\nconst QFont* font_14 = nullptr;\n}\n",
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    code, out = run(FILES)
    if code != 0:
        print("a clean tree failed:\n" + out)
        return 1
    code, out = run({**FILES, **FAULTS})
    missing = [p for p in FAULTS if p + ":2:" not in out]
    if code != 1 or missing:
        print(f"faults not named ({missing}), status {code}:\n" + out)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
