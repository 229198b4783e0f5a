/*
 * Checks the RAM disk under the resource volume on an image the tests own, then the helper that
 * puts the drive in front of a resource path. SetUp attaches the image before it initialises drive
 * 0. The disk works on the attached bytes in place, so a write can be looked for in the vector
 * itself. Attached image and path buffer outlive a single call, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/volume/volume.h"
#include "core/base/console.h"
#include "core/resources/ramdisk.h"
#include "core/resources/res_path.h"
#include "support/console_capture.h"

namespace {


class RamDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image.assign(RAMDISK_SIZE, 0);
    // The first byte of each sector holds its number modulo 256, so a read from the wrong place
    // shows: sector 5119 is 0x13FF and starts with 0xFF.
    for (size_t s = 0; s < RAMDISK_SECTOR_COUNT; ++s) image[s * RAMDISK_SECTOR_SIZE] = static_cast<uint8_t>(s);
    ramdisk_attach(image.data(), image.size());
    ASSERT_EQ(ramdisk_initialize(0), 0);
  }
  // Puts the built-in volume back while the vector still exists, so the disk is not left on freed
  // memory.
  void TearDown() override { res_mount_builtin(); }
  std::vector<uint8_t> image;
};

TEST_F(RamDiskTest, TransfersStayInsideTheDisk) {
  // In 32 bits, 0xFFFFFFFF + 1 and 1 + 0xFFFFFFFF both wrap to 0, so a plain check of the sum
  // would let them through. Drive 3 is refused here although it answers control requests.
  struct Case {
    uint8_t drive;
    uint32_t sector, count;
    int result;
  } cases[] = {
      {0, 0, 1, DISK_OK},
      {0, 5118, 2, DISK_OK},           // the last two sectors
      {0, 5119, 1, DISK_OK},
      {0, 5120, 1, DISK_PARAM_ERROR},  // one past the end
      {0, 5119, 2, DISK_PARAM_ERROR},  // starts inside, runs past the end
      {0, 0xFFFFFFFF, 1, DISK_PARAM_ERROR},
      {0, 1, 0xFFFFFFFF, DISK_PARAM_ERROR},
      {1, 0, 1, DISK_PARAM_ERROR},
      {3, 0, 1, DISK_PARAM_ERROR},
  };
  // Two sectors, the largest request accepted here, and a guard byte at index 1024.
  std::vector<uint8_t> buffer(2 * RAMDISK_SECTOR_SIZE + 1, 0xAA);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "drive " << int(c.drive) << " sector " << c.sector << " count " << c.count);
    EXPECT_EQ(ramdisk_read(c.drive, buffer.data(), c.sector, c.count), c.result);
    if (c.result == DISK_OK) {
      for (uint32_t i = 0; i < c.count; ++i)
        EXPECT_EQ(buffer[i * RAMDISK_SECTOR_SIZE], static_cast<uint8_t>(c.sector + i));
      EXPECT_EQ(buffer[2 * RAMDISK_SECTOR_SIZE], 0xAA);  // nothing beyond the request
    }
    // An accepted write puts back the bytes just read, so the sector pattern survives for later
    // cases.
    EXPECT_EQ(ramdisk_write(c.drive, buffer.data(), c.sector, c.count), c.result);
  }
}

TEST_F(RamDiskTest, WritesLastUntilTheImageIsReplaced) {
  uint8_t sector[RAMDISK_SECTOR_SIZE];
  std::memset(sector, 0x5A, sizeof sector);
  ASSERT_EQ(ramdisk_write(0, sector, 5119, 1), DISK_OK);
  EXPECT_EQ(image[5119 * RAMDISK_SECTOR_SIZE + 511], 0x5A);
  uint8_t back[RAMDISK_SECTOR_SIZE] = {};
  ASSERT_EQ(ramdisk_read(0, back, 5119, 1), DISK_OK);
  EXPECT_EQ(std::memcmp(back, sector, sizeof back), 0);
}

TEST_F(RamDiskTest, ControlAnswersForDrivesZeroAndThree) {
  for (uint8_t drive : {0, 3}) {
    uint32_t count = 0, block = 0;
    uint16_t size = 0;
    EXPECT_EQ(ramdisk_control(drive, DISK_CTRL_SYNC, nullptr), DISK_OK);
    EXPECT_EQ(ramdisk_control(drive, DISK_GET_SECTOR_COUNT, &count), DISK_OK);
    EXPECT_EQ(ramdisk_control(drive, DISK_GET_SECTOR_SIZE, &size), DISK_OK);
    EXPECT_EQ(ramdisk_control(drive, DISK_GET_BLOCK_SIZE, &block), DISK_OK);
    EXPECT_EQ(count, 5120u);
    EXPECT_EQ(size, 512u);
    EXPECT_EQ(block, 1u);
    EXPECT_EQ(ramdisk_control(drive, 4, &count), DISK_PARAM_ERROR);
  }
  uint32_t count = 0;
  for (uint8_t drive : {1, 2, 4}) EXPECT_EQ(ramdisk_control(drive, DISK_GET_SECTOR_COUNT, &count), DISK_PARAM_ERROR);
  EXPECT_EQ(ramdisk_status(0), 0);
  EXPECT_NE(ramdisk_initialize(1) & DISK_STATUS_NOT_INITIALISED, 0);
}

TEST_F(RamDiskTest, AnImageSmallerThanTheDiskIsRefusedWithAMessage) {
  {
    // The exact comparison means attach and initialise together print the message once.
    ConsoleCapture console;
    ramdisk_attach(image.data(), RAMDISK_SIZE - 1);
    ramdisk_initialize(0);
    EXPECT_EQ(console.text(), "RAMDISK ERROR!\n");
  }
  uint8_t sector[RAMDISK_SECTOR_SIZE];
  // The image attached by SetUp must not stay in use after the refusal.
  EXPECT_NE(ramdisk_read(0, sector, 0, 1), DISK_OK);
  EXPECT_NE(ramdisk_write(0, sector, 0, 1), DISK_OK);
  EXPECT_FALSE(res_mount(image.data(), 100));
}

TEST(ResPath, PrefixesTheDriveInOneSharedBuffer) {
  const char* first = res_path("res/common/img_home.png");
  EXPECT_STREQ(first, "0:res/common/img_home.png");
  const char* second = res_path("res/media/img_disc_body.png");
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "0:res/media/img_disc_body.png");
  // font_file_path shares the buffer too.
  ASSERT_TRUE(res_mount_builtin());
  const char* font = font_file_path();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font, first);
  EXPECT_STREQ(first, "0:font/wqy-microhei.ttf");
  // A path too long for the buffer is cut, never overrun.
  const std::string long_path(100, 'x');
  // The drive prefix takes two of the 63 characters, so 61 of the 100 remain.
  EXPECT_EQ(std::strlen(res_path(long_path.c_str())), 63u);
}

}  // namespace
