#!/usr/bin/env python3
"""Builds the resource volume: a 2,621,440-byte disk (5120 sectors of 512 bytes) with a
master boot record and one FAT12 partition (type 0x01) from sector 1 to the end, filled
with the folder tree given (FONT/ and RES/ with their files, names kept as they are).

The file system is made by mkfs.fat and filled by mtools; the boot record and the
boot sector's OEM name, which they do not set, are written here.

Usage: build_volume.py OUT_IMAGE TREE_DIR MKFS_FAT MMD MCOPY
"""
import os
import struct
import subprocess
import sys

SECTOR = 512
SECTORS = 5120
PART_START = 1
PART_SECTORS = SECTORS - PART_START
HEADS, TRACK_SECTORS = 2, 32  # the geometry mkfs.fat picks for a disk this small
FIXED_TIME = "1704067200"     # 2024-01-01, the time of every entry: same content, same image


def chs(lba):
    cylinder = lba // (HEADS * TRACK_SECTORS)
    head = (lba // TRACK_SECTORS) % HEADS
    sector = lba % TRACK_SECTORS + 1
    return bytes((head, sector | ((cylinder >> 2) & 0xC0), cylinder & 0xFF))


def write_boot_record(image):
    image.seek(0)
    record = bytearray(SECTOR)
    entry = (b"\x00" + chs(PART_START) + b"\x01" + chs(SECTORS - 1) +
             struct.pack("<II", PART_START, PART_SECTORS))
    record[446:462] = entry
    record[510:512] = b"\x55\xAA"
    image.write(record)


def main():
    out, tree, mkfs, mmd, mcopy = sys.argv[1:6]
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.truncate(SECTORS * SECTOR)
    subprocess.run([mkfs, "-a", "-F", "12", "-S", str(SECTOR), "-s", "2", "-R", "1", "-f", "2", "-r", "512",
                    "-M", "0xF8", "-h", str(PART_START), "-D", "0x80", "--invariant",
                    "--offset=%d" % PART_START, "--mbr=n", tmp],
                   check=True, stdout=subprocess.DEVNULL)
    with open(tmp, "r+b") as f:
        write_boot_record(f)
        f.seek(PART_START * SECTOR + 3)
        f.write(b"MSDOS5.0")
        f.seek(PART_START * SECTOR + 19)
        total16, = struct.unpack("<H", f.read(2))
        if total16 != PART_SECTORS:
            sys.exit("build_volume: mkfs.fat made %d sectors, not %d" % (total16, PART_SECTORS))

    env = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLS_NO_VFAT="0", SOURCE_DATE_EPOCH=FIXED_TIME, TZ="UTC")
    target = "%s@@%d" % (tmp, PART_START * SECTOR)
    folders, files = [], {}
    for folder, dirs, names in os.walk(tree):
        dirs.sort()
        rel = os.path.relpath(folder, tree)
        if rel != ".":
            folders.append("::/" + rel.replace(os.sep, "/"))
        if names:
            files[rel] = sorted(os.path.join(folder, n) for n in names)
    if folders:
        subprocess.run([mmd, "-i", target] + folders, check=True, env=env)
    for rel, paths in files.items():
        dest = "::/" if rel == "." else "::/" + rel.replace(os.sep, "/") + "/"
        subprocess.run([mcopy, "-i", target, "-o"] + paths + [dest], check=True, env=env)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
