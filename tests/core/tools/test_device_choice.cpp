/*
 * Checks when a mixer counts as chosen, and how the last one is kept in the settings file and
 * found again. The first test sets the global transport and address directly. The others use an
 * ini file of their own: a choice or a hand-written record is stored, read back, and then matched
 * against a device list or combined with the reconnect override. In a record read back, address 0
 * means no mixer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/ini_file.h"
#include "core/base/settings_file.h"

#include "core/link/transport.h"
#include "core/tools/device_choice.h"
#include "support/fake_link.h"

namespace {

TEST(DeviceChoice, OnlyUdpWithoutAPickedDeviceOrNoLinkAtAllIsDemo) {
  struct Case {
    TransportKind kind;
    uint32_t address;
    bool chosen;
  } cases[] = {
      {TRANSPORT_UDP, 0, false},          // "Demo", or the device list is open
      {TRANSPORT_UDP, 0x7F000002, true},  // picked, answering or not
      {TRANSPORT_TCP, 0, true},           // the local service
      {TRANSPORT_SERIAL, 0, true},
      {TRANSPORT_NONE, 0x7F000002, false},
      {TRANSPORT_DISABLED, 0, false},
  };
  for (const Case& c : cases) {
    fake_link::install(c.kind);
    device_address = c.address;
    EXPECT_EQ(device_chosen(), c.chosen) << c.kind << " " << c.address;
  }
  // Both settings are global, so they are put back before later tests run.
  device_address = 0;
  fake_link::install();
}

// The settings file in a folder of its own for each test.
class LastMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("tavro8_last_mixer_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    // settings_file_path points into this string, so path_ must not change while in use, and
    // TearDown must move the pointer before the fixture is destroyed.
    path_ = (dir_ / "nativecfg.ini").string();
    settings_file_path = path_.c_str();
  }
  void TearDown() override {
    settings_file_path = "./nativecfg.ini";
    std::filesystem::remove_all(dir_);
  }
  // Replaces the whole file. Binary mode keeps line ends and control bytes as given, and the file
  // is closed again when the call returns.
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  static DeviceEntry entry(uint32_t address, const char* name) {
    DeviceEntry e;
    e.address = address;
    std::strncpy(e.name, name, DEVICE_NAME_MAX);
    return e;
  }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(LastMixerTest, RememberedMixerRoundTripsBesideTheLanguage) {
  ASSERT_TRUE(settings_set_language("en"));
  EXPECT_EQ(device_choice_last().address, 0u) << "nothing remembered yet";
  ASSERT_TRUE(device_choice_remember(0x7F000002, "TAVRO8 stage"));
  LastMixer last = device_choice_last();
  EXPECT_EQ(last.address, 0x7F000002u);
  EXPECT_STREQ(last.name, "TAVRO8 stage");
  // Another choice replaces it; the language stays.
  ASSERT_TRUE(device_choice_remember(0xC0A80117, ""));
  last = device_choice_last();
  EXPECT_EQ(last.address, 0xC0A80117u);
  EXPECT_STREQ(last.name, "");
  char language[12];
  settings_get_language(language, sizeof language);
  EXPECT_STREQ(language, "en");
  EXPECT_FALSE(device_choice_remember(0, "none")) << "no address, nothing to remember";
  // The refused call leaves the earlier record in place.
  EXPECT_EQ(device_choice_last().address, 0xC0A80117u);
}

TEST_F(LastMixerTest, BadRecordsGiveNone) {
  // Zero, a number above 255, only three parts and an address under another section all count as
  // no mixer.
  for (const char* text : {
           "[mixer]\nADDRESS=\nNAME=x\n",
           "[mixer]\nADDRESS=0.0.0.0\nNAME=x\n",
           "[mixer]\nADDRESS=300.1.1.1\nNAME=x\n",
           "[mixer]\nADDRESS=127.0.0\nNAME=x\n",
           "[mixer]\nADDRESS=stage\n",
           "[app]\nADDRESS=127.0.0.2\n",
           "\x01\x02\xff binary",
       }) {
    write(text);
    EXPECT_EQ(device_choice_last().address, 0u) << text;
  }
  // Spaces around the value are ignored. The first dotted number becomes the top byte: 127 is
  // 0x7F.
  write("[mixer]\nADDRESS= 127.0.0.2 \n");
  EXPECT_EQ(device_choice_last().address, 0x7F000002u) << "a name may be missing";
}

TEST_F(LastMixerTest, TheSameAddressAndNameMarkTheEntry) {
  ASSERT_TRUE(device_choice_remember(0x7F000002, "A"));
  const LastMixer last = device_choice_last();
  // Entry 0 shares only the name, entry 1 only the address, entry 2 both. With a count of 2 the
  // match is out of reach.
  const DeviceEntry devices[] = {entry(0x7F000003, "A"), entry(0x7F000002, "B"), entry(0x7F000002, "A")};
  EXPECT_EQ(device_choice_find_last(last, devices, 3), 2) << "another mixer now at that address is not it";
  EXPECT_EQ(device_choice_find_last(last, devices, 2), -1);
  EXPECT_EQ(device_choice_find_last(LastMixer{}, devices, 3), -1);
}

TEST_F(LastMixerTest, ReconnectOptionAndTheEnvironmentAboveIt) {
  EXPECT_FALSE(device_choice_reconnect()) << "off until chosen";
  write("[mixer]\nRECONNECT=yes\n");
  EXPECT_FALSE(device_choice_reconnect()) << "a bad value is off";
  ASSERT_TRUE(device_choice_set_reconnect(true));
  EXPECT_TRUE(device_choice_reconnect());
  // An env of -1 leaves the saved option to decide; 0 and 1 override it, so a saved true with 0
  // gives false.
  struct Case {
    bool option;
    int env;
    bool at_start;
  } cases[] = {{false, -1, false}, {true, -1, true}, {false, 1, true}, {true, 0, false}, {true, 1, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(device_choice_set_reconnect(c.option));
    EXPECT_EQ(device_choice_reconnect_at_start(c.env), c.at_start) << c.option << " " << c.env;
  }
}

}  // namespace
