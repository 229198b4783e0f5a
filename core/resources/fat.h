#pragma once
#include <cstdint>

#include "core/resources/ramdisk.h"

// A read-only FAT12 reader over the disk of drive 0 ("0:"). Paths take an optional
// drive prefix, separate folders with '/' or '\', and match long and short names
// without regard to ASCII case. Every structure read from the disk is checked, so a
// broken volume ends in an error, never in a crash or an endless walk.

enum FatResult : int {
  FAT_OK = 0,
  FAT_DISK_ERROR,         // the disk refused a transfer
  FAT_CORRUPT,            // a broken structure: cluster out of range, chain loop, chain too short
  FAT_NOT_READY,          // the disk could not be initialised
  FAT_NO_FILE,            // the last path element is missing (or is not a file)
  FAT_NO_PATH,            // a folder on the way is missing (or is not a folder)
  FAT_INVALID_NAME,       // empty or over-long name
  FAT_INVALID_OBJECT,     // a file or folder handle that is closed or from an earlier mount
  FAT_INVALID_DRIVE,      // a drive other than 0
  FAT_NOT_ENABLED,        // the drive is not mounted
  FAT_NO_FILESYSTEM,      // no FAT12 volume on the disk
  FAT_INVALID_PARAMETER,  // a null argument
};
const char* fat_result_text(FatResult result);

// The disk behind drive 0; the RAM disk unless a test gives another.
void fat_set_disk(const DiskOps* ops);
const DiskOps* fat_disk();

// Mounts drive "0:". Immediate: the volume is read and checked now and the result says
// whether it is usable; otherwise on first use.
FatResult fat_mount(const char* drive, bool immediate);
FatResult fat_unmount(const char* drive);
// Makes the drive current, so that paths without a prefix resolve on it.
FatResult fat_chdrive(const char* drive);

struct FatFile {
  uint32_t mount_id = 0;  // 0: not open
  uint32_t first_cluster = 0;
  uint32_t size = 0;
  uint32_t pos = 0;
  uint32_t cluster = 0;        // cluster that holds `cluster_index` x cluster bytes; 0 = not walked yet
  uint32_t cluster_index = 0;
};

// Opens a file for reading.
FatResult fat_open(FatFile* file, const char* path);
// Reads up to `size` bytes from the position; `*read` < size only at the end of the file.
FatResult fat_read(FatFile* file, void* buffer, uint32_t size, uint32_t* read);
// Moves the position; a position past the end stops at the end.
FatResult fat_seek(FatFile* file, uint32_t pos);
FatResult fat_close(FatFile* file);
// Where an open file lies on the disk when its clusters follow each other, so that its
// bytes are one piece there: `*sector` is its first absolute sector, or 0 (the boot
// record, never file data) when the file is empty or its clusters are scattered.
FatResult fat_file_sector(const FatFile* file, uint32_t* sector);
inline uint32_t fat_size(const FatFile* file) { return file->size; }
inline uint32_t fat_tell(const FatFile* file) { return file->pos; }

constexpr uint8_t FAT_ATTR_READ_ONLY = 0x01;
constexpr uint8_t FAT_ATTR_HIDDEN = 0x02;
constexpr uint8_t FAT_ATTR_SYSTEM = 0x04;
constexpr uint8_t FAT_ATTR_VOLUME = 0x08;
constexpr uint8_t FAT_ATTR_DIRECTORY = 0x10;
constexpr uint8_t FAT_ATTR_ARCHIVE = 0x20;

constexpr int FAT_NAME_MAX = 255 * 3 + 1;  // 255 UTF-16 units as UTF-8, plus the zero

struct FatEntry {
  char name[FAT_NAME_MAX];  // the long name in UTF-8, or the short name when there is none
  char short_name[13];      // the 8.3 name as shown ("IMG_FU~1.PNG"); empty at the end of a listing
  uint32_t size;
  uint8_t attributes;
  uint32_t first_cluster;
};
inline bool fat_entry_is_dir(const FatEntry& entry) { return entry.attributes & FAT_ATTR_DIRECTORY; }

struct FatDir {
  uint32_t mount_id = 0;
  uint32_t first_cluster = 0;  // 0: the root folder
  uint32_t index = 0;          // next entry slot
  uint32_t cluster = 0;        // cluster holding slot `index` (subfolders)
  uint32_t cluster_index = 0;
};

FatResult fat_opendir(FatDir* dir, const char* path);
// The next entry ("." and ".." included, volume labels and deleted entries skipped).
// At the end of the folder the entry's name is empty and the result FAT_OK.
FatResult fat_readdir(FatDir* dir, FatEntry* entry);
FatResult fat_closedir(FatDir* dir);
