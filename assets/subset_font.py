#!/usr/bin/env python3
"""Makes the volume's font: face 0 of the CJK collection, cut down by pyftsubset to the
listed characters, with its family renamed so that the program always finds this very
font and never a system copy of the full one.

Usage: subset_font.py PYFTSUBSET SOURCE_TTC CHARS_FILE OUT_TTF
"""
import os
import subprocess
import sys

from fontTools.ttLib import TTFont

FAMILY = "TAVRO8 Sans"
POSTSCRIPT = "TAVRO8Sans-Regular"


def main():
    pyftsubset, source, chars, out = sys.argv[1:5]
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    tmp = out + ".tmp"
    subprocess.run([pyftsubset, source, "--font-number=0", "--text-file=" + chars,
                    "--layout-features=*", "--output-file=" + tmp],
                   check=True, stderr=subprocess.DEVNULL)
    font = TTFont(tmp)
    name = font["name"]
    original = name.getDebugName(4) or "WenQuanYi Micro Hei"
    for record in list(name.names):
        if record.nameID in (16, 17, 21, 22):
            name.removeNames(nameID=record.nameID)
    for name_id, text in ((1, FAMILY), (2, "Regular"), (3, POSTSCRIPT), (4, FAMILY), (6, POSTSCRIPT),
                          (10, "Subset of " + original + " for the TAVRO8 control surface")):
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)
    font.save(tmp)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
