/*
 * Finds files and folders on a FAT12 volume and reads their bytes through a table of disk
 * functions. A mount checks the boot sector and keeps the layout in g_vol; opening a path then
 * goes through resolve, which searches one folder per path element and leaves a handle stamped
 * with the mount's id. Reads turn a position into a cluster by following FAT links, then into an
 * absolute sector. Boot, FAT, folder and partial file reads share one sector buffer in g_vol, so a
 * pointer into it lasts only until the next read_window call. Nothing here locks, so calls must
 * not overlap.
 */
#include "core/resources/fat.h"

#include <cstring>

namespace {

constexpr uint32_t SECTOR = 512;
constexpr uint32_t ENTRY_SIZE = 32;
constexpr uint32_t ENTRIES_PER_SECTOR = SECTOR / ENTRY_SIZE;
// The cluster count alone decides the FAT type: from 4085 clusters on, links are no longer 12 bits
// wide and next_cluster would misread them.
constexpr uint32_t MAX_FAT12_CLUSTERS = 4084;
constexpr uint32_t MAX_DIR_ENTRIES = 65536;  // the largest folder FAT allows
constexpr uint32_t NO_SECTOR = 0xFFFFFFFF;

struct Volume {
  bool requested = false;  // mounted, maybe not read yet
  bool ready = false;      // read and checked
  uint32_t id = 0;         // changes on every mount, so older handles become invalid
  uint32_t fat_start = 0;  // absolute sectors from here on
  uint32_t fat_sectors = 0;
  uint32_t root_start = 0;
  uint32_t root_entries = 0;
  uint32_t data_start = 0;
  uint32_t cluster_sectors = 0;
  uint32_t cluster_count = 0;  // data clusters, numbered 2 .. cluster_count + 1
  // One-sector cache filled by read_window; window_sector names the sector it holds, or NO_SECTOR
  // when the bytes must not be used.
  uint8_t window[SECTOR];
  uint32_t window_sector = NO_SECTOR;
};

const DiskOps* g_disk = &ramdisk_ops;
Volume g_vol;
uint32_t g_next_id = 1;

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

FatResult read_window(uint32_t sector) {
  if (g_vol.window_sector == sector) return FAT_OK;
  // The tag is cleared before the transfer, so a failed read that has partly overwritten the
  // buffer cannot later pass for a cached sector.
  g_vol.window_sector = NO_SECTOR;
  if (g_disk->read(0, g_vol.window, sector, 1) != DISK_OK) return FAT_DISK_ERROR;
  g_vol.window_sector = sector;
  return FAT_OK;
}

// Parses "N:" in front of a path. Returns the rest, or nullptr for a drive other than 0.
const char* skip_drive(const char* path) {
  // "0:/a" gives "/a" and "12:/a" gives nullptr, while "12ab" comes back whole because no colon
  // follows the digits. A bare ":" has no digit and is refused too.
  const char* p = path;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p != ':') return path;  // no prefix
  if (p - path != 1 || path[0] != '0') return nullptr;
  return p + 1;
}

// Tests the end signature, a jump opcode at the start, and the fields that later arithmetic
// depends on. Sectors per cluster must be a non-zero power of two, which also keeps mount_now from
// dividing by zero.
bool is_fat_boot_sector(const uint8_t* s) {
  if (s[510] != 0x55 || s[511] != 0xAA) return false;
  if (s[0] != 0xEB && s[0] != 0xE9 && s[0] != 0xE8) return false;
  const uint8_t spc = s[13];
  return get16(s + 11) == SECTOR && spc != 0 && (spc & (spc - 1)) == 0 && get16(s + 14) != 0 &&
         (s[16] == 1 || s[16] == 2);
}

// Reads and checks the volume: a FAT12 boot sector at sector 0 or in the first partition
// of the boot record that holds one.
FatResult mount_now() {
  g_vol.ready = false;
  // The disk may have changed since the last mount, so a cached sector 0 must not be reused.
  g_vol.window_sector = NO_SECTOR;
  if (g_disk->initialize(0) & DISK_STATUS_NOT_INITIALISED) return FAT_NOT_READY;
  uint32_t disk_sectors = 0;
  if (g_disk->control(0, DISK_GET_SECTOR_COUNT, &disk_sectors) != DISK_OK) return FAT_DISK_ERROR;
  if (FatResult r = read_window(0); r != FAT_OK) return r;

  uint32_t base = 0;
  if (!is_fat_boot_sector(g_vol.window)) {
    // Sector 0 is no volume itself, but with the signature it can still be a boot record with four
    // 16-byte partition entries from byte 446.
    if (g_vol.window[510] != 0x55 || g_vol.window[511] != 0xAA) return FAT_NO_FILESYSTEM;
    // The four start sectors are copied out first, because reading a candidate below replaces the
    // boot record in the window. An entry of type 0 is unused and becomes start 0, which the loop
    // skips.
    uint32_t starts[4];
    for (int i = 0; i < 4; ++i) {
      const uint8_t* e = g_vol.window + 446 + 16 * i;
      starts[i] = e[4] != 0 ? get32(e + 8) : 0;
    }
    bool found = false;
    for (uint32_t start : starts) {
      if (start == 0 || start >= disk_sectors) continue;
      if (FatResult r = read_window(start); r != FAT_OK) return r;
      if (is_fat_boot_sector(g_vol.window)) {
        base = start;
        found = true;
        break;
      }
    }
    if (!found) return FAT_NO_FILESYSTEM;
  }

  // On both paths the window now holds the volume's own boot sector: sector 0, or the partition
  // start that passed the test.
  const uint8_t* b = g_vol.window;
  const uint32_t cluster_sectors = b[13];
  const uint32_t reserved = get16(b + 14);
  const uint32_t fats = b[16];
  const uint32_t root_entries = get16(b + 17);
  // The 16-bit total is used when it is set; zero means that the count is in the 32-bit field.
  const uint32_t total = get16(b + 19) ? get16(b + 19) : get32(b + 32);
  const uint32_t fat_sectors = get16(b + 22);
  // The root folder must fill whole sectors, so that root_sectors is exact and the data area
  // starts where computed.
  if (root_entries == 0 || root_entries % ENTRIES_PER_SECTOR != 0 || fat_sectors == 0) return FAT_NO_FILESYSTEM;
  const uint32_t root_sectors = root_entries / ENTRIES_PER_SECTOR;
  const uint32_t data_offset = reserved + fats * fat_sectors + root_sectors;
  // The order matters: total is known to be at most disk_sectors before the subtraction, so it
  // cannot wrap, and base + total then stays within the disk.
  if (total <= data_offset || total > disk_sectors || base > disk_sectors - total) return FAT_NO_FILESYSTEM;
  const uint32_t clusters = (total - data_offset) / cluster_sectors;
  if (clusters == 0 || clusters > MAX_FAT12_CLUSTERS) return FAT_NO_FILESYSTEM;
  // The FAT must hold the link of the highest cluster. With 340 clusters the last is 341, whose
  // link starts at byte 511 and needs 341 + 170 + 2 = 513 bytes, so one FAT sector is too few.
  const uint64_t last = uint64_t{clusters} + 1;  // highest cluster number; its link is read as two bytes
  if (uint64_t{fat_sectors} * SECTOR < last + last / 2 + 2) return FAT_NO_FILESYSTEM;

  // The layout is stored only after the checks have passed, and ready is set last. Links are read
  // from the first FAT; further copies only shift the root and data areas.
  g_vol.fat_start = base + reserved;
  g_vol.fat_sectors = fat_sectors;
  g_vol.root_start = base + reserved + fats * fat_sectors;
  g_vol.root_entries = root_entries;
  g_vol.data_start = base + data_offset;
  g_vol.cluster_sectors = cluster_sectors;
  g_vol.cluster_count = clusters;
  g_vol.ready = true;
  return FAT_OK;
}

// Completes a mount that was requested without reading. A failed attempt leaves ready false and
// requested true, so the next path lookup tries again.
FatResult ensure_mounted() {
  if (g_vol.ready) return FAT_OK;
  if (!g_vol.requested) return FAT_NOT_ENABLED;
  return mount_now();
}

// Numbering starts at 2, so a volume with 100 data clusters accepts 2 to 101.
bool cluster_valid(uint32_t cluster) { return cluster >= 2 && cluster < g_vol.cluster_count + 2; }

uint32_t cluster_bytes() { return g_vol.cluster_sectors * SECTOR; }

// Cluster 2 is the first in the data area. The caller must pass a valid cluster, as 0 or 1 would
// wrap the subtraction.
uint32_t cluster_sector(uint32_t cluster) { return g_vol.data_start + (cluster - 2) * g_vol.cluster_sectors; }

// The link after `cluster`: *end is set at the end-of-chain mark; free, reserved, bad and
// out-of-range links are corruption.
FatResult next_cluster(uint32_t cluster, uint32_t* next, bool* end) {
  if (!cluster_valid(cluster)) return FAT_CORRUPT;
  // Links take 12 bits, one and a half bytes each. Cluster 4 starts at byte 6 and uses the low 12
  // bits of the pair; cluster 5 starts at byte 7 and uses the high 12 bits.
  const uint32_t offset = cluster + cluster / 2;
  uint8_t lo, hi;
  if (FatResult r = read_window(g_vol.fat_start + offset / SECTOR); r != FAT_OK) return r;
  // The low byte is copied out before the second read, because a link can straddle two sectors and
  // that read then replaces the window. For cluster 341 the bytes are 511 and 512.
  lo = g_vol.window[offset % SECTOR];
  if (FatResult r = read_window(g_vol.fat_start + (offset + 1) / SECTOR); r != FAT_OK) return r;
  hi = g_vol.window[(offset + 1) % SECTOR];
  const uint32_t pair = lo | hi << 8;
  const uint32_t value = (cluster & 1) ? pair >> 4 : pair & 0xFFF;
  *end = value >= 0xFF8;
  // At the end mark *next is left untouched, so callers must look at *end first.
  if (*end) return FAT_OK;
  if (!cluster_valid(value)) return FAT_CORRUPT;
  *next = value;
  return FAT_OK;
}

// Walks a whole chain. A chain longer than the volume's cluster count must loop.
FatResult chain_length(uint32_t first, uint32_t* length) {
  // n counts the clusters visited including the current one, so a chain of one cluster gives
  // length 1. A first cluster of 0 is refused by next_cluster as corrupt.
  uint32_t cluster = first;
  for (uint32_t n = 1; n <= g_vol.cluster_count; ++n) {
    bool end = false;
    uint32_t next = 0;
    if (FatResult r = next_cluster(cluster, &next, &end); r != FAT_OK) return r;
    if (end) {
      *length = n;
      return FAT_OK;
    }
    cluster = next;
  }
  return FAT_CORRUPT;
}

// Moves (cluster, index) forward along the chain to `target` (restarting from the first
// cluster when the target lies behind).
FatResult walk_to(uint32_t first, uint32_t* cluster, uint32_t* index, uint32_t target) {
  // Links lead forward only, so a target behind the current index means starting again from the
  // first cluster. Cluster 0 marks a walk that has not begun.
  if (*cluster == 0 || target < *index) {
    if (!cluster_valid(first)) return FAT_CORRUPT;
    *cluster = first;
    *index = 0;
  }
  while (*index < target) {
    bool end = false;
    uint32_t next = 0;
    if (FatResult r = next_cluster(*cluster, &next, &end); r != FAT_OK) return r;
    // Running out of links here is an error, because the caller asks for a cluster that the file
    // size says must exist.
    if (end) return FAT_CORRUPT;
    *cluster = next;
    ++*index;
  }
  return FAT_OK;
}

// ---- names ----

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// `a` is a slice of a path without a terminator, `b` is zero-terminated. Checking b[i] for zero
// stops the loop inside a shorter `b`, and the final test refuses a longer one.
bool name_equal(const char* a, size_t a_len, const char* b) {
  size_t i = 0;
  for (; i < a_len; ++i) {
    if (b[i] == '\0' || ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return b[i] == '\0';
}

void put_utf8(char* out, size_t* len, size_t cap, uint32_t cp) {
  char buf[4];
  size_t n;
  if (cp < 0x80) {
    buf[0] = static_cast<char>(cp);
    n = 1;
  } else if (cp < 0x800) {
    buf[0] = static_cast<char>(0xC0 | cp >> 6);
    buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    buf[0] = static_cast<char>(0xE0 | cp >> 12);
    buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 3;
  } else {
    buf[0] = static_cast<char>(0xF0 | cp >> 18);
    buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[3] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 4;
  }
  // A character is written whole or not at all, so text is never cut inside a UTF-8 sequence. The
  // >= keeps one byte free for the zero the caller appends.
  if (*len + n >= cap) return;
  std::memcpy(out + *len, buf, n);
  *len += n;
}

// "NAME    EXT" as "NAME.EXT", with the lower-case flags of the entry applied when asked.
void short_name_text(const uint8_t* e, bool apply_case, char* out, size_t cap) {
  size_t len = 0;
  const bool lower_base = apply_case && (e[12] & 0x08);
  const bool lower_ext = apply_case && (e[12] & 0x10);
  int base_end = 8;
  while (base_end > 0 && e[base_end - 1] == ' ') --base_end;
  for (int i = 0; i < base_end; ++i) {
    // A first byte of 0xE5 marks a deleted entry, so a name that really begins with that byte is
    // stored with 0x05 and turned back here.
    uint8_t c = (i == 0 && e[0] == 0x05) ? 0xE5 : e[i];
    if (lower_base) c = static_cast<uint8_t>(ascii_lower(static_cast<char>(c)));
    put_utf8(out, &len, cap, c);  // bytes above 0x7F are taken as Latin-1: always valid text
  }
  int ext_end = 11;
  while (ext_end > 8 && e[ext_end - 1] == ' ') --ext_end;
  // The dot appears only with a non-blank extension: "README" stays "README", without a trailing
  // dot.
  if (ext_end > 8) put_utf8(out, &len, cap, '.');
  for (int i = 8; i < ext_end; ++i) {
    uint8_t c = e[i];
    if (lower_ext) c = static_cast<uint8_t>(ascii_lower(static_cast<char>(c)));
    put_utf8(out, &len, cap, c);
  }
  out[len] = '\0';
}

// Rotates the sum right by one bit and adds the next of the 11 raw name bytes. Each long-name part
// carries this value, which ties it to its short entry.
uint8_t short_name_checksum(const uint8_t* e) {
  uint8_t sum = 0;
  for (int i = 0; i < 11; ++i) sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + e[i]);
  return sum;
}

// Collects the long-name entries in front of a short entry.
struct LongName {
  // Room for 20 parts of 13 UTF-16 units; add refuses higher sequence numbers, so its writes stay
  // inside.
  uint16_t units[20 * 13];
  int expected = 0;  // sequence number the next part must carry; 0: none in progress
  int parts = 0;
  uint8_t checksum = 0;

  void reset() { expected = parts = 0; }

  // Parts are stored last one first, and the first met carries the 0x40 flag. A 30-character name
  // takes three parts, with first bytes 0x43, 0x02 and 0x01, so expected goes 3, 2, 1. A gap, a
  // repeat or a different checksum drops the whole name.
  void add(const uint8_t* e) {
    const int seq = e[0] & 0x1F;
    if (e[0] & 0x40) {
      if (seq == 0 || seq > 20) return reset();
      parts = seq;
      checksum = e[13];
      std::memset(units, 0xFF, sizeof units);
    } else if (expected == 0 || seq == 0 || seq != expected - 1 || e[13] != checksum) {
      return reset();
    }
    // The 13 units lie in three runs around the attribute, type, checksum and cluster fields of
    // the 32-byte entry.
    static const int offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    // The sequence number gives the place, so part 2 fills units 13 to 25 although it arrives
    // before part 1.
    for (int i = 0; i < 13; ++i) units[(seq - 1) * 13 + i] = get16(e + offsets[i]);
    expected = seq;
  }

  // The long name when it is complete and belongs to this short entry.
  bool take(const uint8_t* e, char* out, size_t cap) {
    // expected is 1 only once the run has come down to part 1, so an incomplete name is refused.
    // The checksum catches parts left in front of an entry they do not belong to.
    bool ok = parts > 0 && expected == 1 && checksum == short_name_checksum(e);
    if (ok) {
      size_t len = 0;
      const int count = parts * 13;
      // A name that fills its last part exactly has no zero unit, so count must end the loop as
      // well.
      for (int i = 0; i < count && units[i] != 0x0000; ++i) {
        uint32_t cp = units[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
          // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
          ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
          // Half a pair has no valid UTF-8 form, so the replacement character stands in for it.
          cp = 0xFFFD;
        }
        put_utf8(out, &len, cap, cp);
      }
      out[len] = '\0';
      ok = len > 0;
    }
    // Cleared on success and failure alike, so that old parts cannot attach to a later entry.
    reset();
    return ok;
  }
};

// ---- folders ----

bool dir_valid(const FatDir* dir) { return dir && dir->mount_id != 0 && dir->mount_id == g_vol.id && g_vol.ready; }

FatResult dir_start(FatDir* dir, uint32_t first_cluster) {
  // Walking the chain once up front rejects loops before listing starts. The root folder has no
  // chain to check, as it lies in its own fixed area.
  if (first_cluster != 0) {
    uint32_t length = 0;
    if (FatResult r = chain_length(first_cluster, &length); r != FAT_OK) return r;
  }
  // The id is written only after the check, so a folder with a broken chain does not become a
  // usable handle.
  dir->mount_id = g_vol.id;
  dir->first_cluster = first_cluster;
  dir->index = 0;
  dir->cluster = 0;
  dir->cluster_index = 0;
  return FAT_OK;
}

// The 32 bytes of slot `dir->index`, or nullptr at the end of the folder's space.
FatResult dir_slot(FatDir* dir, const uint8_t** slot) {
  *slot = nullptr;
  uint32_t sector;
  if (dir->first_cluster == 0) {
    if (dir->index >= g_vol.root_entries) return FAT_OK;
    sector = g_vol.root_start + dir->index / ENTRIES_PER_SECTOR;
  } else {
    if (dir->index >= MAX_DIR_ENTRIES) return FAT_OK;
    // With 2 sectors per cluster there are 32 slots in each. Slot 50 is then in the second cluster
    // of the chain, at slot 18 there, which is entry 2 of its second sector.
    const uint32_t per_cluster = g_vol.cluster_sectors * ENTRIES_PER_SECTOR;
    const uint32_t target = dir->index / per_cluster;
    if (dir->cluster == 0 || target < dir->cluster_index) {
      if (!cluster_valid(dir->first_cluster)) return FAT_CORRUPT;
      dir->cluster = dir->first_cluster;
      dir->cluster_index = 0;
    }
    while (dir->cluster_index < target) {
      bool end = false;
      uint32_t next = 0;
      if (FatResult r = next_cluster(dir->cluster, &next, &end); r != FAT_OK) return r;
      if (end) return FAT_OK;  // the chain ends: so does the folder
      dir->cluster = next;
      ++dir->cluster_index;
    }
    sector = cluster_sector(dir->cluster) + (dir->index % per_cluster) / ENTRIES_PER_SECTOR;
  }
  // The returned slot points into the shared window, so the caller must take what it needs before
  // anything else is read.
  if (FatResult r = read_window(sector); r != FAT_OK) return r;
  *slot = g_vol.window + (dir->index % ENTRIES_PER_SECTOR) * ENTRY_SIZE;
  return FAT_OK;
}

// Returns the next real entry, collecting long-name parts on the way. The output is cleared first
// because an empty short_name is how callers recognise the end.
FatResult dir_next(FatDir* dir, FatEntry* entry) {
  LongName lfn;
  entry->name[0] = '\0';
  entry->short_name[0] = '\0';
  entry->size = 0;
  entry->attributes = 0;
  entry->first_cluster = 0;
  for (;;) {
    const uint8_t* e = nullptr;
    if (FatResult r = dir_slot(dir, &e); r != FAT_OK) return r;
    if (!e || e[0] == 0x00) return FAT_OK;  // end of the folder; stays at the end
    ++dir->index;
    const uint8_t attr = e[11];
    if (e[0] == 0xE5) {
      lfn.reset();
      continue;
    }
    // This test must come before the volume-label test: long-name parts have that attribute bit
    // set too and would be skipped as labels.
    if ((attr & 0x3F) == 0x0F) {
      lfn.add(e);
      continue;
    }
    if (attr & FAT_ATTR_VOLUME) {
      lfn.reset();
      continue;
    }
    short_name_text(e, false, entry->short_name, sizeof entry->short_name);
    // Without a usable long name, the short name is shown with its lower-case flags applied;
    // short_name keeps the stored case.
    if (!lfn.take(e, entry->name, sizeof entry->name)) short_name_text(e, true, entry->name, sizeof entry->name);
    entry->attributes = attr;
    entry->size = get32(e + 28);
    entry->first_cluster = get16(e + 26);
    return FAT_OK;
  }
}

// Resolves `path` to its entry. With want_dir the result must be a folder (the root
// folder has first_cluster 0 and an empty name).
FatResult resolve(const char* path, bool want_dir, FatEntry* found) {
  if (!path) return FAT_INVALID_PARAMETER;
  const char* p = skip_drive(path);
  if (!p) return FAT_INVALID_DRIVE;
  if (FatResult r = ensure_mounted(); r != FAT_OK) return r;

  // The search starts from a made-up root entry. From then on found is both the folder to search
  // next and the result of the last search.
  std::memset(found, 0, sizeof *found);
  found->attributes = FAT_ATTR_DIRECTORY;  // the root folder
  bool at_root = true;
  for (;;) {
    while (*p == '/' || *p == '\\') ++p;
    if (*p == '\0') break;
    const char* start = p;
    while (*p && *p != '/' && *p != '\\') ++p;
    const size_t len = static_cast<size_t>(p - start);
    while (*p == '/' || *p == '\\') ++p;
    // Trailing separators have been skipped by now, so in "a/b/" the element "b" counts as the
    // last.
    const bool last = *p == '\0';
    if (len > 255) return FAT_INVALID_NAME;
    if (!fat_entry_is_dir(*found)) return FAT_NO_PATH;
    if (len == 1 && start[0] == '.') continue;
    if (at_root && len == 2 && start[0] == '.' && start[1] == '.') continue;  // the root is its own parent

    FatDir dir;
    // The parent's cluster must be taken from found here, before dir_next overwrites it with the
    // entries it lists.
    if (FatResult r = dir_start(&dir, found->first_cluster); r != FAT_OK) return r;
    bool hit = false;
    for (uint32_t n = 0; n <= MAX_DIR_ENTRIES; ++n) {
      if (FatResult r = dir_next(&dir, found); r != FAT_OK) return r;
      if (found->short_name[0] == '\0') break;
      if (name_equal(start, len, found->name) || name_equal(start, len, found->short_name)) {
        hit = true;
        break;
      }
    }
    // For "0:/font/a.ttf" a missing "font" gives FAT_NO_PATH and a missing "a.ttf" gives
    // FAT_NO_FILE, unless a folder was wanted.
    if (!hit) return last ? (want_dir ? FAT_NO_PATH : FAT_NO_FILE) : FAT_NO_PATH;
    // The ".." entry of a first-level folder stores cluster 0 for the root, so going up through it
    // sets at_root again.
    at_root = fat_entry_is_dir(*found) && found->first_cluster == 0;
  }
  if (want_dir && !fat_entry_is_dir(*found)) return FAT_NO_PATH;
  if (!want_dir && fat_entry_is_dir(*found)) return at_root && found->name[0] == '\0' ? FAT_INVALID_NAME : FAT_NO_FILE;
  return FAT_OK;
}

bool file_valid(const FatFile* file) {
  return file && file->mount_id != 0 && file->mount_id == g_vol.id && g_vol.ready;
}

}  // namespace

const char* fat_result_text(FatResult result) {
  // Indexed by the result's value, so the order must follow FatResult; a new code needs its text
  // at the same place.
  static const char* const texts[] = {"ok",           "disk error",     "corrupt volume", "not ready",
                                      "no file",      "no path",        "invalid name",   "invalid object",
                                      "invalid drive", "not mounted",   "no file system", "invalid parameter"};
  const int i = static_cast<int>(result);
  return i >= 0 && i < static_cast<int>(sizeof texts / sizeof texts[0]) ? texts[i] : "?";
}

const DiskOps* fat_disk() { return g_disk; }

// A null table selects the RAM disk. The mount request is dropped too, so paths give
// FAT_NOT_ENABLED until fat_mount is called, and the cached sector of the former disk is
// forgotten.
void fat_set_disk(const DiskOps* ops) {
  g_disk = ops ? ops : &ramdisk_ops;
  g_vol.ready = g_vol.requested = false;
  g_vol.window_sector = NO_SECTOR;
}

FatResult fat_mount(const char* drive, bool immediate) {
  if (!drive) return FAT_INVALID_PARAMETER;
  const char* rest = skip_drive(drive);
  if (!rest) return FAT_INVALID_DRIVE;
  g_vol.id = g_next_id++;
  // When the counter wraps it skips 0, the value that marks a closed handle.
  if (g_next_id == 0) g_next_id = 1;
  g_vol.requested = true;
  g_vol.ready = false;
  // An immediate mount that fails leaves the request standing, so a later open tries to read the
  // volume again.
  return immediate ? mount_now() : FAT_OK;
}

FatResult fat_unmount(const char* drive) {
  if (!drive) return FAT_INVALID_PARAMETER;
  if (!skip_drive(drive)) return FAT_INVALID_DRIVE;
  g_vol.requested = g_vol.ready = false;
  g_vol.id = 0;
  return FAT_OK;
}

FatResult fat_chdrive(const char* drive) {
  if (!drive) return FAT_INVALID_PARAMETER;
  // Only drive 0 exists, so it is always the current one.
  return skip_drive(drive) ? FAT_OK : FAT_INVALID_DRIVE;
}

FatResult fat_open(FatFile* file, const char* path) {
  if (!file) return FAT_INVALID_PARAMETER;
  // Invalidated before anything can fail, so a failed open cannot leave an earlier file usable
  // through this handle.
  file->mount_id = 0;
  FatEntry entry;
  if (FatResult r = resolve(path, false, &entry); r != FAT_OK) return r;
  // An empty file may have first cluster 0, which the chain check would call corrupt. For 1025
  // bytes in 512-byte clusters, a chain of two holds 1024 and is refused.
  if (entry.size > 0) {
    // The chain must be free of loops and long enough for the size.
    uint32_t length = 0;
    if (FatResult r = chain_length(entry.first_cluster, &length); r != FAT_OK) return r;
    if (uint64_t{length} * cluster_bytes() < entry.size) return FAT_CORRUPT;
  }
  file->mount_id = g_vol.id;
  file->first_cluster = entry.first_cluster;
  file->size = entry.size;
  file->pos = 0;
  file->cluster = 0;
  file->cluster_index = 0;
  return FAT_OK;
}

// Copies piece by piece, each within one cluster. With 1024-byte clusters, 1100 bytes from
// position 500 of a longer file come as 12 through the window, 512 and 512 directly, and 64
// through the window.
FatResult fat_read(FatFile* file, void* buffer, uint32_t size, uint32_t* read) {
  if (read) *read = 0;
  if (!buffer && size > 0) return FAT_INVALID_PARAMETER;
  if (!file_valid(file)) return FAT_INVALID_OBJECT;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t left = file->pos < file->size ? file->size - file->pos : 0;
  if (size < left) left = size;
  const uint32_t cbytes = cluster_bytes();
  while (left > 0) {
    // The handle remembers its cluster, so reading on in order follows at most one link per step
    // instead of the whole chain.
    if (FatResult r = walk_to(file->first_cluster, &file->cluster, &file->cluster_index, file->pos / cbytes);
        r != FAT_OK) {
      return r;
    }
    const uint32_t in_cluster = file->pos % cbytes;
    const uint32_t sector = cluster_sector(file->cluster) + in_cluster / SECTOR;
    const uint32_t in_sector = in_cluster % SECTOR;
    uint32_t chunk;
    if (in_sector == 0 && left >= SECTOR) {
      // Whole sectors up to the end of the cluster go straight into the caller's buffer.
      uint32_t sectors = left / SECTOR;
      const uint32_t to_cluster_end = (cbytes - in_cluster) / SECTOR;
      // The next cluster of the file may lie elsewhere on the disk, so one transfer must not cross
      // the boundary.
      if (sectors > to_cluster_end) sectors = to_cluster_end;
      if (g_disk->read(0, out, sector, sectors) != DISK_OK) return FAT_DISK_ERROR;
      chunk = sectors * SECTOR;
    } else {
      if (FatResult r = read_window(sector); r != FAT_OK) return r;
      chunk = SECTOR - in_sector;
      if (chunk > left) chunk = left;
      std::memcpy(out, g_vol.window + in_sector, chunk);
    }
    out += chunk;
    left -= chunk;
    // Position and count advance after each piece, so after an error they still tell how much
    // reached the buffer.
    file->pos += chunk;
    if (read) *read += chunk;
  }
  return FAT_OK;
}

FatResult fat_seek(FatFile* file, uint32_t pos) {
  if (!file_valid(file)) return FAT_INVALID_OBJECT;
  // Only the position changes; the next read moves the cluster, restarting the chain if the
  // position went back.
  file->pos = pos > file->size ? file->size : pos;
  return FAT_OK;
}

FatResult fat_file_sector(const FatFile* file, uint32_t* sector) {
  if (!sector) return FAT_INVALID_PARAMETER;
  *sector = 0;
  if (!file_valid(file)) return FAT_INVALID_OBJECT;
  if (file->size == 0) return FAT_OK;
  // Rounds up to whole clusters: 1025 bytes in 512-byte clusters make (1025 + 511) / 512 = 3,
  // which the loop confirms by checking two links.
  const uint32_t clusters = (file->size + cluster_bytes() - 1) / cluster_bytes();
  uint32_t cluster = file->first_cluster;
  for (uint32_t n = 1; n < clusters; ++n) {
    bool end = false;
    uint32_t next = 0;
    if (FatResult r = next_cluster(cluster, &next, &end); r != FAT_OK) return r;
    if (end) return FAT_CORRUPT;
    // Scattered clusters are a normal answer, not an error: the result is FAT_OK with *sector
    // still 0.
    if (next != cluster + 1) return FAT_OK;
    cluster = next;
  }
  *sector = cluster_sector(file->first_cluster);
  return FAT_OK;
}

FatResult fat_close(FatFile* file) {
  if (!file_valid(file)) return FAT_INVALID_OBJECT;
  // The handle owns nothing else, so clearing the id is the whole close. A second close gives
  // FAT_INVALID_OBJECT.
  file->mount_id = 0;
  return FAT_OK;
}

FatResult fat_opendir(FatDir* dir, const char* path) {
  if (!dir) return FAT_INVALID_PARAMETER;
  dir->mount_id = 0;
  FatEntry entry;
  if (FatResult r = resolve(path, true, &entry); r != FAT_OK) return r;
  // dir_start sets the id last, so a failure in either step leaves the handle closed.
  return dir_start(dir, entry.first_cluster);
}

FatResult fat_readdir(FatDir* dir, FatEntry* entry) {
  if (!entry) return FAT_INVALID_PARAMETER;
  if (!dir_valid(dir)) return FAT_INVALID_OBJECT;
  return dir_next(dir, entry);
}

FatResult fat_closedir(FatDir* dir) {
  if (!dir_valid(dir)) return FAT_INVALID_OBJECT;
  dir->mount_id = 0;
  return FAT_OK;
}
