/*
 * Checks the factory values at three levels: single ids through default_value, a partial array
 * through defaults_build, and the 16-record preset file that preset_file_sync writes. The file
 * tests run in a folder that TMPDIR points at, so preset_file_sync gets a bare file name and the
 * fixture reads the result back from that folder. Tests that look up default_value or compare
 * record contents call defaults_init themselves. The last test pins crc16_link, on which the
 * record check relies.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/crc16.h"
#include "core/model/defaults.h"
#include "core/model/param_descriptor.h"

namespace fs = std::filesystem;

namespace {

TEST(Defaults, ValuesOfTheFactoryPreset) {
  defaults_init();
  // Plain numbers pin the id layout as well: 603 is input_param(9, 17), as 64 + 9 * 58 + 17. The
  // sums index records of five values, so 2445 + 5 * 9 + 1 is the second value of the tenth
  // record.
  const std::pair<int, uint16_t> cases[] = {
      {603, 0},                          // right member of a stereo pair sends nothing to main left
      {545, 1200},                       // its left member does
      {input_param(8, 18), 0},           {input_param(25, 17), 0},   {input_param(24, 18), 0},
      {input_param(0, 8), 1200},         {input_param(5, 7), 100},   {input_param(7, 3), 80},
      {input_param(3, 27), 100},         {input_param(0, 35), 0x80C4}, {input_param(0, 39), 0x8320},
      {input_param(0, 55), 20000},       {input_param(0, 19), 0x8000}, {output_param(3, 21), 0x8276},
      {output_param(0, 8), 100},         {output_param(0, 45), 16000}, {effect_param(0, 0), 0},
      {effect_param(0, 40), 1},          {effect_param(1, 40), 17},  {effect_param(1, 42), 78},
      {dca_param(0, 0), 1200},           {dca_param(1, 1), 1},       {dca_param(1, 2), 0},
      {2052, 100},                       {2053, 1200},               {2056, 100},
      {2071, 100},                       {2072, 0},                  {2179, 360},
      {2186, 480},                       {2194, 13398},              {2196, 1},
      {2204, 40},                        {2205, 0},                  {2257, 1},
      {2258, 1},                         {2284, 1},                  {2284 + 5 * 2 + 2, 80},
      {2364, 1},                         {2366, 78},                 {2445 + 5 * 9 + 1, 70},
      {2444, 0},                         {2606, 0},                  {0, 0},
  };
  for (auto [id, value] : cases) EXPECT_EQ(default_value(static_cast<ParamId>(id)), value) << id;
  // 2607 is one past the highest id listed above; an id outside the store reads as 0.
  EXPECT_EQ(default_value(2607), 0);
}

TEST(Defaults, ShortArraysAreFilledAsFarAsTheyGo) {
  // The 0xAAAA fill exposes an id left unwritten, which a zero fill could hide behind a real
  // default of 0. The last id, 699, is slot 55 of input channel 10, so the build must stop partway
  // through a record.
  std::vector<uint16_t> shortened(700, 0xAAAA);
  defaults_build(shortened.data(), shortened.size());
  defaults_init();
  for (size_t id = 0; id < shortened.size(); ++id) ASSERT_EQ(shortened[id], default_value(static_cast<ParamId>(id))) << id;
}

class PresetFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // On POSIX temp_directory_path reads TMPDIR itself, so the folder is worked out before setenv
    // changes it. The process id keeps test processes running side by side apart.
    dir_ = fs::temp_directory_path() / ("tavro8_preset_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    setenv("TMPDIR", dir_.c_str(), 1);
    path_ = dir_ / "preset.bin";
  }
  void TearDown() override {
    // Must not stay set: the next SetUp would look for its temporary folder inside the one removed
    // here.
    unsetenv("TMPDIR");
    fs::remove_all(dir_);
  }
  std::vector<uint8_t> contents() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_, path_;
};

TEST_F(PresetFile, CreatedWithSixteenCheckedRecords) {
  ASSERT_TRUE(preset_file_sync("preset.bin"));
  const std::vector<uint8_t> bytes = contents();
  // An assertion, not an expectation, because the loop below indexes 16 * 8192 bytes without
  // further checks.
  ASSERT_EQ(bytes.size(), 131072u);
  defaults_init();
  for (int r = 0; r < 16; ++r) {
    const uint8_t* rec = bytes.data() + r * 8192;
    // The last two bytes of a record hold the CRC of the 8190 before them, low byte first.
    EXPECT_EQ(rec[8190] | rec[8191] << 8, crc16_link(rec, 8190)) << r;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec + 8152), 8), std::string("Factory\0", 8));
    // The value of an id sits at byte 2 * id, low byte first: id 545 is at 1090 and 1091, and 1200
    // (0x04B0) is stored as B0 04.
    EXPECT_EQ(rec[2 * 545] | rec[2 * 545 + 1] << 8, 1200);
    EXPECT_EQ(rec[2 * 2194] | rec[2 * 2194 + 1] << 8, 13398);
    // Values end at 2 * 2607 = 5214. From there to the name at 8152, and from 8160 to the CRC, the
    // record is zero.
    for (int i = 5214; i < 8152; ++i) ASSERT_EQ(rec[i], 0) << i;
    for (int i = 8160; i < 8190; ++i) ASSERT_EQ(rec[i], 0) << i;
  }
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8192),
            std::vector<uint8_t>(bytes.end() - 8192, bytes.end()));
}

TEST_F(PresetFile, RewrittenOnlyWhenItDiffers) {
  ASSERT_TRUE(preset_file_sync("preset.bin"));
  const std::vector<uint8_t> good = contents();
  // Back-date the file: an untouched file keeps that time.
  const auto old_time = fs::last_write_time(path_) - std::chrono::hours(1);
  fs::last_write_time(path_, old_time);
  ASSERT_TRUE(preset_file_sync("preset.bin"));
  EXPECT_EQ(fs::last_write_time(path_), old_time);

  std::vector<uint8_t> damaged = good;
  damaged[12 * 8192 + 100] ^= 0x01;  // one changed byte in record 12
  // The temporary stream closes at the end of the statement, so the damaged bytes are on disk
  // before the next sync reads them.
  std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()), damaged.size());
  ASSERT_TRUE(preset_file_sync("preset.bin"));
  EXPECT_EQ(contents(), good);

  // All sixteen records stay intact here, so only the length of 131073 gives the file away.
  std::ofstream(path_, std::ios::binary | std::ios::app) << "x";  // wrong length
  ASSERT_TRUE(preset_file_sync("preset.bin"));
  EXPECT_EQ(contents(), good);
  EXPECT_FALSE(fs::exists(dir_ / "preset.bin.new"));
}

TEST_F(PresetFile, AnUnwritableFolderFailsQuietly) {
  setenv("TMPDIR", (dir_ / "missing").c_str(), 1);
  EXPECT_FALSE(preset_file_sync("preset.bin"));
}

TEST(Crc16, KnownValues) {
  const uint8_t probe[] = {0x80, 0x05, 0x06, 0x00, 0x00};  // the ParamId 0 query, "13 C5" on the wire
  // On the wire the high byte goes first, the reverse of the order in the preset records.
  EXPECT_EQ(crc16_link(probe, sizeof probe), 0x13C5);
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(crc16_link(check, sizeof check), 0x4B37);  // the CRC-16/MODBUS check value
  // With no bytes the start value comes back, and a null pointer is accepted.
  EXPECT_EQ(crc16_link(nullptr, 0), 0xFFFF);
}

}  // namespace
