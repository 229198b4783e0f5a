// The built-in resource volume: its layout, its content, and our reader checked byte for
// byte against the real FAT tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "assets/volume/builtin_images.h"
#include "assets/volume/volume.h"
#include "core/resources/fat.h"
#include "core/resources/res_path.h"
#include "support/volume_tools.h"

namespace {

// Builds the value byte by byte, so alignment and host byte order do not matter: FF 13 gives
// 0x13FF, which is 5119.
uint32_t le16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

std::string lower(std::string s) {
  // tolower is undefined for most negative values, so a char goes through unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The size is 5120 sectors of 512 bytes. The fixed offsets are read from the built file, and the
// byte comparison carries the findings over to the volume inside the program.
TEST(BuiltinVolume, IsTheBuiltFileWithTheDescribedLayout) {
  const std::vector<uint8_t> file = read_file_bytes(TAVRO8_VOLUME_FILE);
  ASSERT_EQ(file.size(), 2621440u);
  ASSERT_EQ(resource_volume_size(), file.size());
  EXPECT_EQ(std::memcmp(resource_volume_data(), file.data(), file.size()), 0);

  // The partition table starts at byte 446 with four entries of 16 bytes; the type is at 4 in an
  // entry, the first sector at 8, the length at 12. Sector 1 plus 5119 sectors reaches exactly the
  // end of the disk.
  const uint8_t* mbr = file.data();
  EXPECT_EQ(mbr[510], 0x55);
  EXPECT_EQ(mbr[511], 0xAA);
  EXPECT_EQ(mbr[446 + 4], 0x01);  // FAT12
  EXPECT_EQ(le32(mbr + 446 + 8), 1u);
  EXPECT_EQ(le32(mbr + 446 + 12), 5119u);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(mbr[446 + 16 * i + 4], 0) << "partition " << i;

  // These fields depend on each other. One reserved sector, two tables of 8 and a root directory
  // of 512 entries at 32 bytes (32 sectors) leave 5119 - 49 = 5070 sectors, or 2535 clusters of
  // two. That is below the FAT12 limit of 4085, and 2537 table entries of 12 bits take 3806 bytes,
  // which fit in 8 sectors.
  const uint8_t* boot = file.data() + 512;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(boot + 3), 8), "MSDOS5.0");
  EXPECT_EQ(le16(boot + 11), 512u);
  EXPECT_EQ(boot[13], 2);
  EXPECT_EQ(le16(boot + 14), 1u);
  EXPECT_EQ(boot[16], 2);
  EXPECT_EQ(le16(boot + 17), 512u);
  EXPECT_EQ(le16(boot + 19), 5119u);
  EXPECT_EQ(boot[21], 0xF8);
  EXPECT_EQ(le16(boot + 22), 8u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(boot + 54), 8), "FAT12   ");
  EXPECT_EQ(boot[510], 0x55);
  EXPECT_EQ(boot[511], 0xAA);
}

// Compares both ways, so an extra file fails as well as a missing one. Names must match in case,
// and a directory differs from a file by its trailing slash.
TEST(BuiltinVolume, HoldsEveryListedImageAndOneFont) {
  ASSERT_TRUE(res_mount_builtin());
  VolumeWalk walk;
  ASSERT_EQ(walk_volume(&walk), FAT_OK);
  const std::set<std::string> found(walk.paths.begin(), walk.paths.end());

  std::set<std::string> expected = {
      "/FONT/", "/FONT/LICENSE.TXT", "/RES/", "/RES/ASSETS/", "/RES/ASSETS/ARROW/", "/RES/ASSETS/SLIDER/",
      "/RES/ASSETS/SLIDER/NORMAL/", "/RES/ASSETS/SLIDER/SMALL/", "/RES/COMMON/", "/RES/MEDIA/", "/RES/SETTING/",
      "/RES/png_icon_back.png", "/RES/png_pc_conn.png", "/RES/ASSETS/ARROW/img_arrow_down.png",
      "/RES/ASSETS/ARROW/img_arrow_up.png"};
  for (const char* size : {"NORMAL", "SMALL"})
    for (const char* color : {"black", "blue", "gold", "green", "grey", "orange", "red"})
      expected.insert(std::string("/RES/ASSETS/SLIDER/") + size + "/img_slider_" + color + ".png");
  for (const char* name : {"IMG_BACK.PNG", "img_fullscreen.png", "IMG_HOME.PNG", "img_offline.png", "img_online.png",
                           "img_slider_normal.png", "img_slider_small.png", "IMG_EDIT.PNG", "img_arrow_left.png",
                           "img_arrow_right.png"})
    expected.insert(std::string("/RES/COMMON/") + name);
  for (const char* name :
       {"img_disc_body.png", "img_disc_mask.png", "img_disc_tonearm.png", "img_usb_music.png",
        "img_usb_music_small.png", "png_icon_leave_folder.png", "png_icon_next_song.png", "png_icon_pagedown.png",
        "png_icon_pageup.png", "png_icon_pause.png", "png_icon_play.png", "png_icon_prev_song.png",
        "png_icon_refresh.png", "png_icon_repeat_all.png", "png_icon_repeat_one.png", "img_bluetooth.png",
        "img_record_small.png", "img_coaxial.png", "img_usbaudio.png", "img_optical.png"})
    expected.insert(std::string("/RES/MEDIA/") + name);
  for (const char* name : {"png_icon_copy.png", "png_icon_group.png", "png_icon_lang.png", "png_icon_mode.png",
                           "png_icon_ok.png", "png_icon_setting.png", "png_icon_dca.png", "png_icon_network.png",
                           "png_icon_wifi_conn.png", "png_icon_wifi_disconn.png"})
    expected.insert(std::string("/RES/SETTING/") + name);

  int fonts = 0;
  // A font is accepted by folder and ending, whatever its name, and counted instead of looked up.
  // rfind from position 0 can match only at the start of the path.
  for (const std::string& path : found) {
    if (path.rfind("/FONT/", 0) == 0 && lower(path).size() > 4 && lower(path).substr(path.size() - 4) == ".ttf") {
      ++fonts;
      continue;
    }
    EXPECT_TRUE(expected.count(path)) << "unexpected " << path;
  }
  for (const std::string& path : expected) EXPECT_TRUE(found.count(path)) << "missing " << path;
  EXPECT_EQ(fonts, 1);

  // Every image is a PNG; the pages size their controls from these headers.
  for (const auto& [path, bytes] : walk.files) {
    // Lower case is needed because some stored names end in .PNG.
    if (lower(path).find(".png") == std::string::npos) continue;
    int w = 0, h = 0;
    EXPECT_TRUE(png_header_size(bytes.data(), bytes.size(), &w, &h)) << path;
  }
}

TEST(BuiltinVolume, CompiledInImagesMatchTheirVolumeCopies) {
  ASSERT_TRUE(res_mount_builtin());
  builtin_images_complete();
  struct Case {
    const BuiltinImage* image;
    const char* path;
    int width, height;
  } cases[] = {{&builtin_png_icon_back, "res/png_icon_back.png", 48, 48},
               {&builtin_png_pc_conn, "res/png_pc_conn.png", 64, 64}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(res_read_file(c.path, &bytes)) << c.path;
    // Fatal on purpose: the memcmp below reads bytes.size() bytes from both sides.
    ASSERT_EQ(c.image->size, bytes.size()) << c.path;
    EXPECT_EQ(std::memcmp(c.image->data, bytes.data(), bytes.size()), 0) << c.path;
    EXPECT_EQ(c.image->width, c.width) << c.path;
    EXPECT_EQ(c.image->height, c.height) << c.path;
  }
  const uint8_t not_png[24] = {0x89, 'P', 'N', 'G'};
  EXPECT_FALSE(png_header_size(not_png, sizeof not_png, nullptr, nullptr));
  // Width and height fill bytes 16 to 23 of a PNG, so 24 bytes are needed; with 23 the last byte
  // of the height is gone.
  EXPECT_FALSE(png_header_size(builtin_png_pc_conn.data, 23, nullptr, nullptr));
}

// The real tools see a clean file system with exactly what our reader lists, and every
// file they read is byte for byte what our reader reads.
TEST(BuiltinVolume, RealToolsAgreeWithOurReader) {
  const std::string image = TAVRO8_VOLUME_FILE;
  // The process id keeps test processes running at the same time from sharing the file.
  const std::filesystem::path partition =
      std::filesystem::temp_directory_path() / ("tavro8_part_" + std::to_string(getpid()) + ".img");
  {
    const std::vector<uint8_t> bytes = read_file_bytes(image);
    ASSERT_EQ(bytes.size(), 2621440u);
    // fsck.fat expects the file system at the start of its file, so the partition table's sector
    // is left out. The temporary stream closes the file at the end of this statement, before the
    // tool opens it.
    std::ofstream(partition, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()) + 512,
                                                     static_cast<std::streamsize>(bytes.size() - 512));
  }
  const CommandResult fsck = run_command({TAVRO8_FSCK_FAT, "-n", partition.string()});
  std::filesystem::remove(partition);
  EXPECT_EQ(fsck.status, 0) << fsck.out;
  // A reported difference fails the test even when the exit status is 0.
  EXPECT_EQ(fsck.out.find("differ"), std::string::npos) << fsck.out;

  const CommandResult mdir = run_command({TAVRO8_MDIR, "-i", mtools_image(image), "-/", "-b", "::/"});
  ASSERT_EQ(mdir.status, 0);
  std::vector<std::string> tool_paths;
  std::istringstream lines(mdir.out);
  for (std::string line; std::getline(lines, line);) {
    // Drops the tool's drive prefix: ::/RES/COMMON/ becomes /RES/COMMON/, the form walk_volume
    // gives.
    if (line.rfind("::", 0) == 0) tool_paths.push_back(line.substr(2));
  }

  ASSERT_TRUE(res_mount_builtin());
  VolumeWalk walk;
  ASSERT_EQ(walk_volume(&walk), FAT_OK);
  // The order of the two listings may differ, so both are sorted. Comparing whole lists also shows
  // a path listed twice by one side, which a set would hide.
  std::sort(tool_paths.begin(), tool_paths.end());
  std::sort(walk.paths.begin(), walk.paths.end());
  EXPECT_EQ(walk.paths, tool_paths);
  EXPECT_EQ(walk.files.size(), 60u);  // 58 images, the font and its licence

  for (const auto& [path, bytes] : walk.files) {
    const CommandResult mtype = run_command({TAVRO8_MTYPE, "-i", mtools_image(image), "::" + path});
    ASSERT_EQ(mtype.status, 0) << path;
    // Sizes are compared first so that memcmp stays inside both buffers.
    EXPECT_TRUE(mtype.out.size() == bytes.size() && std::memcmp(mtype.out.data(), bytes.data(), bytes.size()) == 0)
        << path << ": " << mtype.out.size() << " bytes from mtype, " << bytes.size() << " from our reader";
  }
}

}  // namespace
