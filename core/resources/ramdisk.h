#pragma once
#include <cstddef>
#include <cstdint>

// The disk under the resource volume: a byte image in memory, seen as drive 0 of
// 5120 sectors of 512 bytes. It is the disk interface the FAT layer calls.

constexpr uint32_t RAMDISK_SECTOR_SIZE = 512;
constexpr uint32_t RAMDISK_SECTOR_COUNT = 5120;
constexpr size_t RAMDISK_SIZE = size_t{RAMDISK_SECTOR_SIZE} * RAMDISK_SECTOR_COUNT;  // 2,621,440

// Results of read, write and control.
enum DiskResult : int {
  DISK_OK = 0,
  DISK_ERROR = 1,
  DISK_WRITE_PROTECTED = 2,
  DISK_NOT_READY = 3,
  DISK_PARAM_ERROR = 4,
};

// Status bits of initialise and status.
constexpr int DISK_STATUS_NOT_INITIALISED = 0x01;

// Control requests.
enum DiskControl : uint8_t {
  DISK_CTRL_SYNC = 0,
  DISK_GET_SECTOR_COUNT = 1,  // uint32_t
  DISK_GET_SECTOR_SIZE = 2,   // uint16_t
  DISK_GET_BLOCK_SIZE = 3,    // uint32_t, in sectors
};

// The disk interface as a table, so that the FAT layer runs over any disk (tests give it
// broken ones).
struct DiskOps {
  int (*initialize)(uint8_t drive);
  int (*status)(uint8_t drive);
  int (*read)(uint8_t drive, uint8_t* buffer, uint32_t sector, uint32_t count);
  int (*write)(uint8_t drive, const uint8_t* buffer, uint32_t sector, uint32_t count);
  int (*control)(uint8_t drive, uint8_t request, void* buffer);
};

// The image that initialise offers as drive 0 (the built-in volume, or a test's own).
// Writes go into it.
void ramdisk_attach(uint8_t* image, size_t size);

// The image's bytes from `sector` on for `length` bytes, in place (nullptr when drive 0
// has no image or the range leaves the disk). Disk writes change them.
const uint8_t* ramdisk_bytes(uint32_t sector, size_t length);

// Drive 0: remembers the attached image when it holds the whole disk, otherwise prints
// "RAMDISK ERROR!" and the disk has no image. Other drives stay uninitialised.
int ramdisk_initialize(uint8_t drive);
int ramdisk_status(uint8_t drive);
int ramdisk_read(uint8_t drive, uint8_t* buffer, uint32_t sector, uint32_t count);
int ramdisk_write(uint8_t drive, const uint8_t* buffer, uint32_t sector, uint32_t count);
int ramdisk_control(uint8_t drive, uint8_t request, void* buffer);

extern const DiskOps ramdisk_ops;
