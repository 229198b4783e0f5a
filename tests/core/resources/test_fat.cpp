// Our FAT12 reader: names and paths, reading and seeking, and broken volumes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <algorithm>

#include "assets/volume/volume.h"
#include "core/resources/fat.h"
#include "core/resources/ramdisk.h"
#include "core/resources/res_path.h"
#include "support/volume_tools.h"

namespace {

// Tests here unmount or remount the shared volume, so the built-in image is mounted again both
// before and after each of them.
class FatTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(res_mount_builtin()); }
  void TearDown() override { res_mount_builtin(); }
};

// Returns the bytes actually read and reports through `result` the code of the open or, if that
// worked, of the read. The vector is sized from the file entry first and then cut to what arrived;
// it is empty if the open failed.
std::vector<uint8_t> read_whole(const char* path, FatResult* result) {
  FatFile file;
  std::vector<uint8_t> bytes;
  *result = fat_open(&file, path);
  if (*result != FAT_OK) return bytes;
  bytes.resize(fat_size(&file));
  uint32_t got = 0;
  *result = fat_read(&file, bytes.data(), static_cast<uint32_t>(bytes.size()), &got);
  bytes.resize(got);
  fat_close(&file);
  return bytes;
}

// Comparing the bytes with a reference shows that each spelling reaches the same file, not merely
// some file. FAT_NO_FILE means that the last name was not found as a file; FAT_NO_PATH means that
// a folder on the way is missing or is itself a file.
TEST_F(FatTest, PathsMatchLongAndShortNamesInAnyCase) {
  FatResult r;
  const std::vector<uint8_t> reference = read_whole("0:/RES/COMMON/img_fullscreen.png", &r);
  ASSERT_EQ(r, FAT_OK);
  ASSERT_FALSE(reference.empty());
  struct Case {
    const char* path;
    FatResult result;
  } cases[] = {
      {"res/common/img_fullscreen.png", FAT_OK},
      {"0:res/common/IMG_FULLSCREEN.PNG", FAT_OK},
      {"0:\\RES\\Common\\img_fullscreen.png", FAT_OK},
      {"//res//common//img_fullscreen.png", FAT_OK},
      {"0:res/common/IMG_FU~1.PNG", FAT_OK},  // the short name of the same file
      {"0:res/./common/../common/img_fullscreen.png", FAT_OK},
      {"0:../res/common/img_fullscreen.png", FAT_OK},  // the root is its own parent
      {"0:res/common/img_fullscreen", FAT_NO_FILE},
      {"0:res/common/img_fullscreen.png.bak", FAT_NO_FILE},
      {"0:res/common", FAT_NO_FILE},  // a folder is not a file
      {"0:res/nothing/img_fullscreen.png", FAT_NO_PATH},
      {"0:res/common/img_fullscreen.png/x", FAT_NO_PATH},
      {"1:res/common/img_fullscreen.png", FAT_INVALID_DRIVE},
      {"00:res/common/img_fullscreen.png", FAT_INVALID_DRIVE},
      {"0:", FAT_INVALID_NAME},
      {"", FAT_INVALID_NAME},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = read_whole(c.path, &r);
    EXPECT_EQ(r, c.result) << c.path << ": " << fat_result_text(r);
    if (c.result == FAT_OK) {
      EXPECT_EQ(bytes, reference) << c.path;
    }
  }
  // A FAT long name holds at most 255 characters, so 300 is refused as a name instead of being
  // looked up.
  EXPECT_EQ(read_whole(std::string(300, 'a').c_str(), &r).size(), 0u);
  EXPECT_EQ(r, FAT_INVALID_NAME);
}

TEST_F(FatTest, FoldersListLongNamesAndTheirShortForms) {
  FatDir dir;
  ASSERT_EQ(fat_opendir(&dir, "0:RES/COMMON"), FAT_OK);
  // The end of a folder is no error: fat_readdir returns FAT_OK with an empty short_name, so a
  // loop must test both.
  FatEntry entry;
  std::vector<std::pair<std::string, std::string>> names;
  while (fat_readdir(&dir, &entry) == FAT_OK && entry.short_name[0]) names.emplace_back(entry.name, entry.short_name);
  // The end stays the end.
  EXPECT_EQ(fat_readdir(&dir, &entry), FAT_OK);
  EXPECT_EQ(entry.short_name[0], '\0');
  EXPECT_EQ(fat_closedir(&dir), FAT_OK);
  EXPECT_EQ(fat_readdir(&dir, &entry), FAT_INVALID_OBJECT);

  // A name that already fits the upper-case 8.3 form is its own short name; a longer or lower-case
  // one gets an alias such as IMG_FU~1.PNG.
  const std::pair<std::string, std::string> expected[] = {
      {".", "."}, {"..", ".."}, {"IMG_BACK.PNG", "IMG_BACK.PNG"}, {"img_fullscreen.png", "IMG_FU~1.PNG"}};
  for (const auto& e : expected)
    EXPECT_NE(std::find(names.begin(), names.end(), e), names.end()) << e.first;
  EXPECT_EQ(names.size(), 12u);  // "." and ".." and ten images

  EXPECT_EQ(fat_opendir(&dir, "0:"), FAT_OK);
  EXPECT_EQ(fat_opendir(&dir, "0:/"), FAT_OK);
  EXPECT_EQ(fat_opendir(&dir, "0:res/common/IMG_HOME.PNG"), FAT_NO_PATH);
  EXPECT_EQ(fat_opendir(&dir, "0:res/none"), FAT_NO_PATH);
  EXPECT_EQ(fat_opendir(&dir, "2:"), FAT_INVALID_DRIVE);
}

TEST_F(FatTest, ReadsAndSeeksAcrossSectorsAndClusters) {
  FatResult r;
  const std::vector<uint8_t> whole = read_whole("0:font/wqy-microhei.ttf", &r);
  ASSERT_EQ(r, FAT_OK);
  ASSERT_GT(whole.size(), 1000000u);
  FatFile file;
  ASSERT_EQ(fat_open(&file, "0:font/wqy-microhei.ttf"), FAT_OK);
  EXPECT_EQ(fat_size(&file), whole.size());
  // The offsets sit around the 512-byte sector borders: 510 + 4 crosses the first, 1023 is the
  // last byte of the second sector, and 1025 bytes from 0 end one byte into the third. Going from
  // 700000 back to 3 matters because a FAT chain links forwards only. The last step asks for 100
  // bytes where 5 are left and must get 5.
  struct Step {
    uint32_t seek, size;
  } steps[] = {{0, 10}, {510, 4}, {1020, 8}, {1023, 1}, {4096, 3000}, {700000, 1}, {3, 513}, {0, 1025},
               {static_cast<uint32_t>(whole.size()) - 5, 100}};
  for (const Step& s : steps) {
    ASSERT_EQ(fat_seek(&file, s.seek), FAT_OK);
    std::vector<uint8_t> buffer(s.size);
    uint32_t got = 0;
    ASSERT_EQ(fat_read(&file, buffer.data(), s.size, &got), FAT_OK);
    const uint32_t expected = std::min<uint32_t>(s.size, static_cast<uint32_t>(whole.size()) - s.seek);
    ASSERT_EQ(got, expected) << s.seek;
    EXPECT_EQ(std::memcmp(buffer.data(), whole.data() + s.seek, got), 0) << s.seek;
    EXPECT_EQ(fat_tell(&file), s.seek + got);
  }
  // Past the end: the position stops at the end and reads give nothing.
  ASSERT_EQ(fat_seek(&file, 0xFFFFFFF0), FAT_OK);
  EXPECT_EQ(fat_tell(&file), whole.size());
  uint8_t byte;
  // Starts at 1 so that the 0 checked below must have been written by fat_read.
  uint32_t got = 1;
  EXPECT_EQ(fat_read(&file, &byte, 1, &got), FAT_OK);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(fat_close(&file), FAT_OK);
  EXPECT_EQ(fat_read(&file, &byte, 1, &got), FAT_INVALID_OBJECT);
  EXPECT_EQ(fat_close(&file), FAT_INVALID_OBJECT);
}

// A FatFile is valid only for the mount it was opened under. Mounting again makes it stale even
// though the volume is the same, and opening after an unmount fails until the next mount.
TEST_F(FatTest, MountingOnFirstUseAndStaleHandles) {
  FatFile file;
  ASSERT_EQ(fat_open(&file, "0:res/common/img_home.png"), FAT_OK);
  ASSERT_EQ(fat_mount("0:", false), FAT_OK);  // a new mount, read on first use
  uint8_t byte;
  uint32_t got;
  EXPECT_EQ(fat_read(&file, &byte, 1, &got), FAT_INVALID_OBJECT);  // belongs to the old mount
  EXPECT_EQ(fat_open(&file, "0:res/common/img_home.png"), FAT_OK);
  EXPECT_EQ(fat_unmount("0:"), FAT_OK);
  EXPECT_EQ(fat_open(&file, "0:res/common/img_home.png"), FAT_NOT_ENABLED);
  EXPECT_EQ(fat_mount("1:", true), FAT_INVALID_DRIVE);
  EXPECT_EQ(fat_chdrive("0:"), FAT_OK);
  EXPECT_EQ(fat_chdrive("1:"), FAT_INVALID_DRIVE);
  // The volume is still unmounted here, so getting FAT_INVALID_PARAMETER shows that the null
  // pointer is reported ahead of the missing mount.
  EXPECT_EQ(fat_open(nullptr, "0:x"), FAT_INVALID_PARAMETER);
}

// "FONT/aa.ttf/" ends in a slash and so becomes a folder. It sorts first and looks like a font,
// but must be passed over, as must README.TXT.
TEST(FontFolder, TheFirstTrueTypeFileWinsWhateverItsCase) {
  // Folders and other files come first; the builder writes files in name order, so
  // "FIRST.TTF" precedes "second.ttf".
  std::vector<uint8_t> image = build_test_volume({{"FONT/aa.ttf/", ""},
                                                  {"FONT/README.TXT", "fonts"},
                                                  {"FONT/FIRST.TTF", "first"},
                                                  {"FONT/second.ttf", "second"},
                                                  {"RES/COMMON/IMG_HOME.PNG", "png"}});
  ASSERT_EQ(image.size(), RAMDISK_SIZE);
  ASSERT_TRUE(res_mount(image.data(), image.size()));
  const char* path = font_file_path();
  ASSERT_NE(path, nullptr);
  EXPECT_STREQ(path, "0:font/FIRST.TTF");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(res_read_file(path, &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first");

  // No TrueType file, or no font folder at all: none.
  image = build_test_volume({{"FONT/font.otf", "x"}, {"RES/x.png", "y"}});
  // Assigning to `image` replaced the bytes the mounted volume was built on, so each new image is
  // mounted before anything is read.
  ASSERT_TRUE(res_mount(image.data(), image.size()));
  EXPECT_EQ(font_file_path(), nullptr);
  image = build_test_volume({{"RES/x.png", "y"}});
  ASSERT_TRUE(res_mount(image.data(), image.size()));
  EXPECT_EQ(font_file_path(), nullptr);
  res_mount_builtin();
}

// ---- broken volumes ----

// Where things are in a copy of the built-in image, read from its own boot sector.
struct Layout {
  // Expects the partition to start at sector 1, so its boot sector is at byte 512. The two-byte
  // fields are little-endian: 13 holds sectors per cluster, 14 the reserved sectors, 16 the number
  // of FATs, 17 the root entries of 32 bytes each, and 22 the sectors per FAT. With one reserved
  // sector, `fat` is 512 * (1 + 1) = 1024.
  explicit Layout(std::vector<uint8_t>& image) : img(image) {
    const uint8_t* b = img.data() + 512;
    cluster_bytes = b[13] * 512u;
    fat = 512u * (1 + (b[14] | b[15] << 8));
    fat_bytes = 512u * (b[22] | b[23] << 8);
    root = fat + b[16] * fat_bytes;
    data = root + 32u * (b[17] | b[18] << 8);
  }
  // FAT12 packs two 12-bit entries into three bytes, so entry n starts at byte n * 1.5, rounded
  // down. Entry 2 is the low 12 bits of the pair at byte 3; entry 3 is the high 12 bits of the
  // pair at byte 4. Reads the first FAT only.
  uint32_t get(uint32_t n) const {
    const size_t off = fat + n + n / 2;
    const uint32_t pair = img[off] | img[off + 1] << 8;
    return (n & 1) ? pair >> 4 : pair & 0xFFF;
  }
  // The byte pair also holds four bits of the neighbouring entry, which the masks keep: for entry
  // 3 these are the low four, part of entry 2. Both FAT copies get the same value, so they stay
  // equal.
  void set(uint32_t n, uint32_t value) {
    for (size_t copy = 0; copy < 2; ++copy) {
      const size_t off = fat + copy * fat_bytes + n + n / 2;
      uint32_t pair = img[off] | img[off + 1] << 8;
      pair = (n & 1) ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | (value & 0xFFF);
      img[off] = static_cast<uint8_t>(pair);
      img[off + 1] = static_cast<uint8_t>(pair >> 8);
    }
  }
  // Offset of the short entry `name11` ("FONT       ") in the folder starting at `cluster` (0: root).
  size_t entry(uint32_t cluster, const char* name11) const {
    // The root folder is a fixed area between the FATs and the data, while other folders are
    // cluster chains; both become byte ranges that are searched in steps of 32, the size of an
    // entry.
    std::vector<std::pair<size_t, size_t>> spans;
    if (cluster == 0) {
      spans.emplace_back(root, data - root);
    } else {
      // Data clusters are numbered from 2, hence the c - 2. Values from 0xFF8 up mark the end of a
      // chain, and n < 100 stops the search if the chain has been made to loop.
      for (uint32_t c = cluster, n = 0; c >= 2 && c < 0xFF8 && n < 100; c = get(c), ++n)
        spans.emplace_back(data + (c - 2) * size_t{cluster_bytes}, cluster_bytes);
    }
    for (auto [start, length] : spans)
      for (size_t off = start; off < start + length; off += 32)
        if (std::memcmp(img.data() + off, name11, 11) == 0) return off;
    // This marks the test as failed but does not stop it, so the caller goes on with offset 0.
    ADD_FAILURE() << "no entry " << name11;
    return 0;
  }
  // Bytes 26 and 27 of a folder entry hold the number of its first cluster, low byte first.
  uint32_t first_cluster(size_t entry_offset) const { return img[entry_offset + 26] | img[entry_offset + 27] << 8; }
  void set_first_cluster(size_t entry_offset, uint32_t c) {
    img[entry_offset + 26] = static_cast<uint8_t>(c);
    img[entry_offset + 27] = static_cast<uint8_t>(c >> 8);
  }
  // A reference, so set() and direct writes change the caller's image, which must outlive the
  // Layout.
  std::vector<uint8_t>& img;
  // `fat`, `root` and `data` are byte offsets from the start of the whole image, not of the
  // partition; the other two are sizes in bytes.
  uint32_t cluster_bytes, fat, fat_bytes, root, data;
};

// Gives the offset of the font's folder entry, not its cluster, because some cases change the
// entry itself.
size_t font_entry(Layout& l) { return l.entry(l.first_cluster(l.entry(0, "FONT       ")), "WQY-MI~1TTF"); }
// Finds a folder two levels down: parent11 in the root, then name11 inside it.
uint32_t folder_cluster(Layout& l, const char* parent11, const char* name11) {
  return l.first_cluster(l.entry(l.first_cluster(l.entry(0, parent11)), name11));
}

// A file seen in place: the same bytes as read, only while its clusters are one run,
// and only on the RAM disk.
TEST(FileView, AFileInOnePieceIsSeenInPlaceAndAScatteredOneIsNot) {
  // With clusters of 1024 bytes, A fills three and B one. The two byte patterns differ, so a
  // cluster taken from the wrong file would show.
  std::string a(2500, 0), b(1000, 0);
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>(i * 7 + 1);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 3 + 2);
  std::vector<uint8_t> image = build_test_volume({{"RES/A.BIN", a}, {"RES/B.BIN", b}, {"RES/EMPTY.BIN", ""}});
  ASSERT_EQ(image.size(), RAMDISK_SIZE);
  ASSERT_TRUE(res_mount(image.data(), image.size()));
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(res_file_view("0:res/a.bin", &data, &size));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), a);
  // The pointer must lie inside the mounted image itself, which shows that the view is not a copy.
  EXPECT_GE(data, image.data());
  EXPECT_LE(data + size, image.data() + image.size());
  EXPECT_FALSE(res_file_view("0:res/empty.bin", &data, &size));
  EXPECT_FALSE(res_file_view("0:res/missing.bin", &data, &size));

  // A's third cluster and B's single one trade places: A reads the same through the
  // chain but no longer lies in one piece.
  Layout l(image);
  const uint32_t res = l.first_cluster(l.entry(0, "RES        "));
  const size_t a_entry = l.entry(res, "A       BIN"), b_entry = l.entry(res, "B       BIN");
  const uint32_t a1 = l.first_cluster(a_entry), a3 = l.get(l.get(a1)), b1 = l.first_cluster(b_entry);
  // Confirms that the builder wrote the files back to back: if A starts at n, it takes n to n + 2
  // and B takes n + 3.
  ASSERT_EQ(b1, a3 + 1);
  std::swap_ranges(image.begin() + static_cast<long>(l.data + (a3 - 2) * l.cluster_bytes),
                   image.begin() + static_cast<long>(l.data + (a3 - 1) * l.cluster_bytes),
                   image.begin() + static_cast<long>(l.data + (b1 - 2) * l.cluster_bytes));
  // The contents were swapped, so the links must follow. A's second cluster now points to b1, both
  // moved clusters end their chains, and B's entry starts at a3. A then runs n, n + 1, n + 3,
  // which reads correctly but has a gap.
  l.set(l.get(a1), b1);
  l.set(b1, 0xFFF);
  l.set(a3, 0xFFF);
  l.set_first_cluster(b_entry, a3);
  ASSERT_TRUE(res_mount(image.data(), image.size()));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(res_read_file("0:res/a.bin", &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), a);
  EXPECT_FALSE(res_file_view("0:res/a.bin", &data, &size));
  ASSERT_TRUE(res_file_view("0:res/b.bin", &data, &size));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), b);

  // Another disk under the FAT layer has no image to point into.
  static std::vector<uint8_t>* copy = nullptr;
  std::vector<uint8_t> other = image;
  // A lambda without captures cannot use the local `other`, so its read function goes through this
  // static pointer.
  copy = &other;
  // Only the read function is replaced. The bytes are the same, so a refused view comes from the
  // kind of disk and not from the file's layout.
  DiskOps ops = ramdisk_ops;
  ops.read = [](uint8_t, uint8_t* buffer, uint32_t sector, uint32_t count) {
    std::memcpy(buffer, copy->data() + size_t{sector} * 512, size_t{count} * 512);
    return static_cast<int>(DISK_OK);
  };
  fat_set_disk(&ops);
  ASSERT_EQ(fat_mount("0:", true), FAT_OK);
  FatResult r;
  EXPECT_EQ(read_whole("0:res/b.bin", &r).size(), b.size());
  EXPECT_FALSE(res_file_view("0:res/b.bin", &data, &size));
  res_mount_builtin();
}

// Each case damages a new copy of the built-in image in one way, then checks the mount result and
// the result of opening a path. Damage to a chain or entry shows up only on access, so those cases
// mount as FAT_OK, while a bad boot sector or partition entry already stops the mount.
TEST(FatBroken, EveryBrokenStructureEndsInAnError) {
  const std::vector<uint8_t> pristine(resource_volume_data(), resource_volume_data() + resource_volume_size());
  struct Case {
    const char* name;
    // Edits the image before it is mounted. Indexes of the form 512 + n change byte n of the boot
    // sector: 4 in byte 12, the high byte of the sector size, makes it 0x0400 = 1024.
    std::function<void(Layout&)> damage;
    FatResult mount;
    const char* path;  // opened after mounting; "dir:" opens and lists a folder
    FatResult result;
  } cases[] = {
      {"font chain loops back to its start", [](Layout& l) {
         const uint32_t first = l.first_cluster(font_entry(l));
         // Links the third cluster back to the first, so following the chain without a limit would
         // never end.
         l.set(l.get(l.get(first)), first);
       }, FAT_OK, "0:font/wqy-microhei.ttf", FAT_CORRUPT},
      {"font chain runs into a free cluster", [](Layout& l) { l.set(l.get(l.first_cluster(font_entry(l))), 0); },
       FAT_OK, "0:font/wqy-microhei.ttf", FAT_CORRUPT},
      {"font chain runs into a bad cluster", [](Layout& l) { l.set(l.first_cluster(font_entry(l)), 0xFF7); },
       FAT_OK, "0:font/wqy-microhei.ttf", FAT_CORRUPT},
      {"font chain links beyond the volume", [](Layout& l) { l.set(l.first_cluster(font_entry(l)), 3000); },
       FAT_OK, "0:font/wqy-microhei.ttf", FAT_CORRUPT},
      {"font chain ends before the size", [](Layout& l) { l.set(l.first_cluster(font_entry(l)), 0xFFF); },
       FAT_OK, "0:font/wqy-microhei.ttf", FAT_CORRUPT},
      {"font starts beyond the volume", [](Layout& l) { l.set_first_cluster(font_entry(l), 4000); },
       FAT_OK, "0:font/wqy-microhei.ttf", FAT_CORRUPT},
      {"font starts at reserved cluster 1", [](Layout& l) { l.set_first_cluster(font_entry(l), 1); },
       FAT_OK, "0:font/wqy-microhei.ttf", FAT_CORRUPT},
      {"file larger than the volume", [](Layout& l) {
         const size_t e = l.entry(l.first_cluster(l.entry(0, "FONT       ")), "LICENSE TXT");
         // Bytes 28 to 31 of a folder entry are the file size, so the file now claims 0xFFFFFFFF
         // bytes.
         std::memset(l.img.data() + e + 28, 0xFF, 4);
       }, FAT_OK, "0:font/license.txt", FAT_CORRUPT},
      {"folder chain loops on itself", [](Layout& l) {
         const uint32_t media = folder_cluster(l, "RES        ", "MEDIA      ");
         l.set(media, media);
       }, FAT_OK, "dir:0:res/media", FAT_CORRUPT},
      {"file below a looping folder", [](Layout& l) {
         const uint32_t media = folder_cluster(l, "RES        ", "MEDIA      ");
         // Here the loop takes in two clusters, the second pointing back to the first, where the
         // case above has one pointing to itself.
         l.set(l.get(media), media);
       }, FAT_OK, "0:res/media/png_icon_play.png", FAT_CORRUPT},
      {"folder starts beyond the volume", [](Layout& l) { l.set_first_cluster(l.entry(0, "RES        "), 0xFF0); },
       FAT_OK, "dir:0:res", FAT_CORRUPT},
      {"folder cut by a bad-cluster mark", [](Layout& l) {
         l.set(folder_cluster(l, "RES        ", "MEDIA      "), 0xFF7);
       }, FAT_OK, "dir:0:res/media", FAT_CORRUPT},
      {"folder cut short by an end mark", [](Layout& l) {
         // Legal on FAT: the folder simply ends; files beyond its first cluster are gone.
         l.set(folder_cluster(l, "RES        ", "MEDIA      "), 0xFFF);
       }, FAT_OK, "0:res/media/png_icon_repeat_one.png", FAT_NO_FILE},
      {"long name with a wrong checksum", [](Layout& l) {
         const size_t e = l.entry(l.first_cluster(l.entry(0, "RES        ")), "PNG_PC~1PNG");
         // The entry just before the short one holds the start of the long name, with a checksum
         // of the short name in byte 13. If it does not match, the long name does not belong to
         // this file and must not find it.
         l.img[e - 32 + 13] ^= 0xFF;
       }, FAT_OK, "0:res/png_pc_conn.png", FAT_NO_FILE},
      {"long name of sequence 0", [](Layout& l) {
         const size_t e = l.entry(l.first_cluster(l.entry(0, "RES        ")), "PNG_PC~1PNG");
         // Bit 0x40 marks the last piece of a long name, and pieces count from 1, so 0 is invalid.
         // The short name must still open the file.
         l.img[e - 32] = 0x00 | 0x40;
       }, FAT_OK, "0:res/PNG_PC~1.PNG", FAT_OK},
      {"long name of sequence 31", [](Layout& l) {
         const size_t e = l.entry(l.first_cluster(l.entry(0, "RES        ")), "PNG_PC~1PNG");
         // A piece holds 13 characters, so number 31 would start at (31 - 1) * 13 = 390, far past
         // the 255 a name may have. Using it unchecked as a position would leave a name buffer.
         l.img[e - 32] = 0x1F | 0x40;
       }, FAT_OK, "0:res/png_pc_conn.png", FAT_NO_FILE},
      {"first FAT all end marks", [](Layout& l) { std::memset(l.img.data() + l.fat + 3, 0xFF, l.fat_bytes - 3); },
       FAT_OK, "0:font/wqy-microhei.ttf", FAT_CORRUPT},
      {"sector size 1024", [](Layout& l) { l.img[512 + 12] = 4; }, FAT_NO_FILESYSTEM, "dir:0:", FAT_NO_FILESYSTEM},
      {"3 sectors per cluster", [](Layout& l) { l.img[512 + 13] = 3; }, FAT_NO_FILESYSTEM, "dir:0:",
       FAT_NO_FILESYSTEM},
      {"1 sector per cluster: too many clusters for FAT12", [](Layout& l) { l.img[512 + 13] = 1; },
       FAT_NO_FILESYSTEM, "dir:0:", FAT_NO_FILESYSTEM},
      {"no reserved sector", [](Layout& l) { l.img[512 + 14] = 0; }, FAT_NO_FILESYSTEM, "dir:0:",
       FAT_NO_FILESYSTEM},
      {"three FATs", [](Layout& l) { l.img[512 + 16] = 3; }, FAT_NO_FILESYSTEM, "dir:0:", FAT_NO_FILESYSTEM},
      {"no root entries", [](Layout& l) { l.img[512 + 17] = l.img[512 + 18] = 0; }, FAT_NO_FILESYSTEM, "dir:0:",
       FAT_NO_FILESYSTEM},
      {"more sectors than the disk", [](Layout& l) { l.img[512 + 20] = 0x20; }, FAT_NO_FILESYSTEM, "dir:0:",
       FAT_NO_FILESYSTEM},
      {"FAT of size 0", [](Layout& l) { l.img[512 + 22] = 0; }, FAT_NO_FILESYSTEM, "dir:0:", FAT_NO_FILESYSTEM},
      {"FAT too small for the clusters", [](Layout& l) { l.img[512 + 22] = 1; }, FAT_NO_FILESYSTEM, "dir:0:",
       FAT_NO_FILESYSTEM},
      {"boot record without signature", [](Layout& l) { l.img[510] = 0; }, FAT_NO_FILESYSTEM, "dir:0:",
       FAT_NO_FILESYSTEM},
      {"partition beyond the disk", [](Layout& l) { l.img[446 + 9] = 0x40; }, FAT_NO_FILESYSTEM, "dir:0:",
       FAT_NO_FILESYSTEM},
      {"boot sector without jump", [](Layout& l) { l.img[512] = 0; }, FAT_NO_FILESYSTEM, "dir:0:",
       FAT_NO_FILESYSTEM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> image = pristine;
    Layout layout(image);
    c.damage(layout);
    // res_mount only says yes or no, so after a failure the volume is mounted again through
    // fat_mount to learn the code.
    EXPECT_EQ(res_mount(image.data(), image.size()) ? FAT_OK : fat_mount("0:", true), c.mount);
    FatResult r;
    if (std::strncmp(c.path, "dir:", 4) == 0) {
      VolumeWalk walk;
      // Skipping 6 characters drops "dir:0:" and leaves the path without its drive, empty for the
      // root; the + 4 below keeps the drive.
      r = walk_volume(&walk, c.path + 6);
      if (r == FAT_OK) {
        FatDir dir;
        r = fat_opendir(&dir, c.path + 4);
      }
    } else {
      read_whole(c.path, &r);
    }
    EXPECT_EQ(r, c.result) << fat_result_text(r);
    VolumeWalk walk;  // and the whole volume can still be walked to an end
    walk_volume(&walk);
  }
  res_mount_builtin();
}

// Random damage to the file-system structures: whatever it hits, walking the volume and
// reading every file ends.
TEST(FatBroken, RandomDamageNeverHangsOrCrashes) {
  const std::vector<uint8_t> pristine(resource_volume_data(), resource_volume_data() + resource_volume_size());
  std::vector<uint8_t> image;
  // The assignment fills `image` and passes it on, so the limits are read from an undamaged boot
  // sector before any round changes it.
  Layout probe(image = pristine);
  const size_t metadata_end = probe.data + 60 * size_t{probe.cluster_bytes};  // FATs, root and the folders
  // The fixed seed makes every run damage the same bytes, so a failing round can be repeated.
  // Taking rng() % n directly keeps this true across standard libraries, whose distributions may
  // give different numbers.
  std::mt19937 rng(20240101);
  int failures = 0;
  for (int round = 0; round < 300; ++round) {
    image = pristine;
    const int hits = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < hits; ++i) {
      const size_t off = rng() % metadata_end;
      image[off] = static_cast<uint8_t>(rng());
    }
    // Refusing a damaged volume is a proper outcome, so such a round ends here without counting.
    if (!res_mount(image.data(), image.size())) continue;
    VolumeWalk walk;
    // The count goes into the test report and is not checked, because a hit may land on a byte
    // that does no harm. What the test demands is that each walk returns.
    failures += walk_volume(&walk) != FAT_OK;
  }
  res_mount_builtin();
  RecordProperty("walks_ending_in_error", failures);
}

}  // namespace
