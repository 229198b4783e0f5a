// The FAT reader over a damaged volume: the input overlays the start of the built
// resource volume (boot sector, both FATs, root folder and the first clusters), the
// rest of the disk stays as built. Mounting either fails or every folder can be walked
// and every file read to its stated size; listings end, names are terminated.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/resources/fat.h"
#include "core/resources/ramdisk.h"
#include "fuzz/fuzz_check.h"

#ifndef TAVRO8_VOLUME_FILE
#error "TAVRO8_VOLUME_FILE: the built resource volume"
#endif

namespace {

constexpr size_t OVERLAY_MAX = 64 * 1024;
constexpr int DEPTH_MAX = 8;
constexpr int ENTRIES_MAX = 4096;
constexpr uint32_t READ_MAX = 16 * 1024;

std::vector<uint8_t> g_volume;
const uint8_t* g_overlay = nullptr;
size_t g_overlay_size = 0;

int disk_initialize(uint8_t drive) { return drive == 0 ? 0 : DISK_STATUS_NOT_INITIALISED; }
int disk_status(uint8_t drive) { return drive == 0 ? 0 : DISK_STATUS_NOT_INITIALISED; }
int disk_read(uint8_t drive, uint8_t* buffer, uint32_t sector, uint32_t count) {
  if (drive != 0 || sector >= RAMDISK_SECTOR_COUNT || count > RAMDISK_SECTOR_COUNT - sector) return DISK_PARAM_ERROR;
  const size_t start = size_t{sector} * RAMDISK_SECTOR_SIZE;
  const size_t length = size_t{count} * RAMDISK_SECTOR_SIZE;
  std::memcpy(buffer, g_volume.data() + start, length);
  if (start < g_overlay_size)
    std::memcpy(buffer, g_overlay + start, std::min(length, g_overlay_size - start));
  return DISK_OK;
}
int disk_write(uint8_t, const uint8_t*, uint32_t, uint32_t) { return DISK_WRITE_PROTECTED; }
int disk_control(uint8_t drive, uint8_t request, void* buffer) {
  if (drive != 0) return DISK_PARAM_ERROR;
  switch (request) {
    case DISK_CTRL_SYNC:
      return DISK_OK;
    case DISK_GET_SECTOR_COUNT:
      *static_cast<uint32_t*>(buffer) = RAMDISK_SECTOR_COUNT;
      return DISK_OK;
    case DISK_GET_SECTOR_SIZE:
      *static_cast<uint16_t*>(buffer) = RAMDISK_SECTOR_SIZE;
      return DISK_OK;
    case DISK_GET_BLOCK_SIZE:
      *static_cast<uint32_t*>(buffer) = 1;
      return DISK_OK;
  }
  return DISK_PARAM_ERROR;
}
const DiskOps OVERLAY_DISK = {disk_initialize, disk_status, disk_read, disk_write, disk_control};

// Opens by path, so on a damaged volume with two entries of one name the file opened may
// be another than the one listed: sizes are checked against the opened file only.
void read_file(const std::string& path) {
  FatFile file;
  if (fat_open(&file, path.c_str()) != FAT_OK) return;
  static uint8_t buffer[4096];
  uint32_t total = 0;
  // The first READ_MAX bytes in full, then a jump near the end: reading the whole font
  // on every run would cost most of the time for little new ground.
  for (;;) {
    if (total >= READ_MAX && fat_size(&file) - total > sizeof buffer) {
      if (fat_seek(&file, fat_size(&file) - sizeof buffer) != FAT_OK) break;
      total = fat_tell(&file);
    }
    uint32_t got = 0;
    if (fat_read(&file, buffer, sizeof buffer, &got) != FAT_OK) break;
    FUZZ_CHECK(got <= sizeof buffer);
    total += got;
    FUZZ_CHECK(total <= fat_size(&file));
    FUZZ_CHECK(fat_tell(&file) == total);
    if (got < sizeof buffer) {
      FUZZ_CHECK(total == fat_size(&file));
      break;
    }
  }
  // A seek past the end stops at the end; a seek back reads again.
  if (fat_seek(&file, fat_size(&file) + 1000) == FAT_OK) FUZZ_CHECK(fat_tell(&file) == fat_size(&file));
  if (fat_seek(&file, fat_size(&file) / 2) == FAT_OK) {
    uint32_t got = 0;
    if (fat_read(&file, buffer, 16, &got) == FAT_OK) FUZZ_CHECK(got <= 16);
  }
  fat_close(&file);
}

void walk(const std::string& path, int depth, int* entries) {
  FatDir dir;
  if (fat_opendir(&dir, path.c_str()) != FAT_OK) return;
  FatEntry entry;
  while (*entries < ENTRIES_MAX && fat_readdir(&dir, &entry) == FAT_OK) {
    FUZZ_CHECK(std::memchr(entry.name, '\0', sizeof entry.name) != nullptr);
    FUZZ_CHECK(std::memchr(entry.short_name, '\0', sizeof entry.short_name) != nullptr);
    if (entry.name[0] == '\0') break;  // the end of the listing
    FUZZ_CHECK(fuzz_utf8_valid(entry.name, std::strlen(entry.name)));
    ++*entries;
    if (std::strcmp(entry.name, ".") == 0 || std::strcmp(entry.name, "..") == 0) continue;
    const std::string child = path + "/" + entry.name;
    if (fat_entry_is_dir(entry)) {
      if (depth < DEPTH_MAX) walk(child, depth + 1, entries);
    } else {
      read_file(child);
    }
  }
  fat_closedir(&dir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::FILE* f = std::fopen(TAVRO8_VOLUME_FILE, "rb");
  if (!f) {
    std::fprintf(stderr, "cannot open %s\n", TAVRO8_VOLUME_FILE);
    std::abort();
  }
  g_volume.assign(RAMDISK_SIZE, 0);
  const size_t got = std::fread(g_volume.data(), 1, g_volume.size(), f);
  std::fclose(f);
  FUZZ_CHECK(got == RAMDISK_SIZE);
  fat_set_disk(&OVERLAY_DISK);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_overlay = data;
  g_overlay_size = std::min(size, OVERLAY_MAX);
  fat_unmount("0:");
  if (fat_mount("0:", true) == FAT_OK) {
    int entries = 0;
    walk("0:", 0, &entries);
  }
  fat_unmount("0:");
  return 0;
}
