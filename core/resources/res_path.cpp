/*
 * Connects the program's resources to the FAT volume: mounts an image, builds drive paths, finds a
 * font and hands out file contents. res_mount must succeed before files can be found. Contents
 * come either as a copy from res_read_file or in place from res_file_view.
 */
#include "core/resources/res_path.h"

#include <cstdio>
#include <cstring>

#include "core/resources/fat.h"
#include "core/resources/ramdisk.h"

namespace {

constexpr char DRIVE = '0';
// The next call of either function overwrites the text, so a caller that needs it longer must copy
// it.
char g_path[64];  // shared by res_path and font_file_path

bool has_ttf_extension(const char* name) {
  const size_t n = std::strlen(name);
  if (n < 4) return false;
  const char* ext = name + n - 4;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  return ext[0] == '.' && lower(ext[1]) == 't' && lower(ext[2]) == 't' && lower(ext[3]) == 'f';
}

}  // namespace

bool res_mount(uint8_t* image, size_t size) {
  ramdisk_attach(image, size);
  // Must come before the mount, because it clears the mount state.
  fat_set_disk(&ramdisk_ops);
  const bool mounted = fat_mount("0:", true) == FAT_OK;
  fat_chdrive("0:");
  return mounted;
}

const char* res_path(const char* path) {
  std::snprintf(g_path, sizeof g_path, "%c:%s", DRIVE, path ? path : "");
  return g_path;
}

const char* font_file_path() {
  char folder[8];
  std::snprintf(folder, sizeof folder, "%c:font", DRIVE);
  FatDir dir;
  if (fat_opendir(&dir, folder) != FAT_OK) return nullptr;
  static FatEntry entry;  // large; one listing at a time on the main thread
  const char* result = nullptr;
  while (fat_readdir(&dir, &entry) == FAT_OK && entry.short_name[0] != '\0') {
    if (fat_entry_is_dir(entry) || !has_ttf_extension(entry.name)) continue;
    const int n = std::snprintf(g_path, sizeof g_path, "%s/%s", folder, entry.name);
    // A cut path would name another file.
    if (n > 0 && static_cast<size_t>(n) < sizeof g_path) result = g_path;
    // Listing stops at the first matching file, even when its path did not fit and the result
    // stays nullptr.
    break;
  }
  fat_closedir(&dir);
  return result;
}

bool res_read_file(const char* path, std::vector<uint8_t>* out, uint32_t max_size) {
  FatFile file;
  if (!out || fat_open(&file, path) != FAT_OK) return false;
  const uint32_t size = fat_size(&file);
  // The limit is checked before resizing, so an oversized file costs no memory.
  bool ok = size <= max_size;
  if (ok) {
    out->resize(size);
    uint32_t got = 0;
    ok = fat_read(&file, out->data(), size, &got) == FAT_OK && got == size;
  }
  fat_close(&file);
  if (!ok) out->clear();
  return ok;
}

bool res_file_view(const char* path, const uint8_t** data, uint32_t* size) {
  FatFile file;
  // ramdisk_bytes knows only the RAM disk's image, so with another disk table its bytes would not
  // belong to the opened file.
  if (!data || !size || fat_disk() != &ramdisk_ops || fat_open(&file, path) != FAT_OK) return false;
  uint32_t sector = 0;
  // Sector 0 means empty or scattered, so the view fails for both and a caller needs res_read_file
  // instead.
  const bool whole = fat_file_sector(&file, &sector) == FAT_OK && sector != 0;
  const uint32_t length = fat_size(&file);
  const uint8_t* bytes = whole ? ramdisk_bytes(sector, length) : nullptr;
  // The view outlives the handle because it points into the attached image, which must stay in
  // memory while the view is used.
  fat_close(&file);
  if (!bytes) return false;
  *data = bytes;
  *size = length;
  return true;
}
