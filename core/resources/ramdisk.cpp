/*
 * Serves sector reads and writes by copying to and from a memory image that the caller owns.
 * ramdisk_attach only records the image; ramdisk_initialize checks its size and puts it into use,
 * so it must run after each attach before data can move. The functions reach the FAT layer through
 * the ramdisk_ops table, while ramdisk_bytes gives direct access without a copy.
 */
#include "core/resources/ramdisk.h"

#include <cstring>

#include "core/base/console.h"

namespace {

uint8_t* g_attached = nullptr;
size_t g_attached_size = 0;
uint8_t* g_image = nullptr;  // set by initialise; nullptr: no disk

// A transfer must lie wholly inside the disk: a request that starts on the last sector
// but runs past it would read or write beyond the image.
bool in_range(uint32_t sector, uint32_t count) {
  // Subtracting instead of adding keeps a huge count from wrapping. From sector 5119 a count of 1
  // fits and 2 does not.
  return sector < RAMDISK_SECTOR_COUNT && count <= RAMDISK_SECTOR_COUNT - sector;
}

}  // namespace

void ramdisk_attach(uint8_t* image, size_t size) {
  g_attached = image;
  g_attached_size = size;
  // The former image goes out of use at once, so transfers report DISK_NOT_READY until the next
  // initialise.
  g_image = nullptr;
}

int ramdisk_initialize(uint8_t drive) {
  if (drive != 0) return DISK_STATUS_NOT_INITIALISED;
  if (g_attached && g_attached_size >= RAMDISK_SIZE) {
    g_image = g_attached;
  } else {
    g_image = nullptr;
    console_line("RAMDISK ERROR!");
  }
  // Drive 0 reports success even without an image; the lack of one shows up as DISK_NOT_READY on
  // the first transfer.
  return 0;
}

int ramdisk_status(uint8_t) { return 0; }

const uint8_t* ramdisk_bytes(uint32_t sector, size_t length) {
  if (!g_image || sector >= RAMDISK_SECTOR_COUNT) return nullptr;
  const size_t offset = size_t{sector} * RAMDISK_SECTOR_SIZE;
  // The sector test above keeps offset below the disk size, so this subtraction cannot wrap.
  if (length > RAMDISK_SIZE - offset) return nullptr;
  return g_image + offset;
}

int ramdisk_read(uint8_t drive, uint8_t* buffer, uint32_t sector, uint32_t count) {
  if (drive != 0 || !buffer || !in_range(sector, count)) return DISK_PARAM_ERROR;
  if (!g_image) return DISK_NOT_READY;
  std::memcpy(buffer, g_image + size_t{sector} * RAMDISK_SECTOR_SIZE, size_t{count} * RAMDISK_SECTOR_SIZE);
  return DISK_OK;
}

int ramdisk_write(uint8_t drive, const uint8_t* buffer, uint32_t sector, uint32_t count) {
  if (drive != 0 || !buffer || !in_range(sector, count)) return DISK_PARAM_ERROR;
  if (!g_image) return DISK_NOT_READY;
  std::memcpy(g_image + size_t{sector} * RAMDISK_SECTOR_SIZE, buffer, size_t{count} * RAMDISK_SECTOR_SIZE);
  return DISK_OK;
}

int ramdisk_control(uint8_t drive, uint8_t request, void* buffer) {
  // Drive 3 answers control requests too: the disk has always accepted it there.
  if (drive != 0 && drive != 3) return DISK_PARAM_ERROR;
  switch (request) {
    case DISK_CTRL_SYNC:
      return DISK_OK;
    case DISK_GET_SECTOR_COUNT:
      if (!buffer) return DISK_PARAM_ERROR;
      *static_cast<uint32_t*>(buffer) = RAMDISK_SECTOR_COUNT;
      return DISK_OK;
    case DISK_GET_SECTOR_SIZE:
      if (!buffer) return DISK_PARAM_ERROR;
      *static_cast<uint16_t*>(buffer) = RAMDISK_SECTOR_SIZE;
      return DISK_OK;
    case DISK_GET_BLOCK_SIZE:
      if (!buffer) return DISK_PARAM_ERROR;
      *static_cast<uint32_t*>(buffer) = 1;
      return DISK_OK;
    default:
      return DISK_PARAM_ERROR;
  }
}

// The order must match the members of DiskOps, as the initialiser goes by position.
const DiskOps ramdisk_ops = {ramdisk_initialize, ramdisk_status, ramdisk_read, ramdisk_write, ramdisk_control};
