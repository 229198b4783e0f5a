// The device list dialog against the stand-in tavro8-sim on loopback: a real scan lists
// it, and real clicks on its entry and on "Connect" choose it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "core/base/console.h"
#include "core/base/env_config.h"
#include "support/connection_screen.h"
#include "support/shots.h"
#include "support/sim_process.h"

namespace {

class DeviceListSimTest : public ConnectionScreenTest {
 protected:
  void SetUp() override {
    ConnectionScreenTest::SetUp();
    console_ = std::tmpfile();  // the scan's "discover" lines
    console_set_stream(console_);
  }
  void TearDown() override {
    console_set_stream(nullptr);
    std::fclose(console_);
    env_config = EnvConfig{};
    ConnectionScreenTest::TearDown();
  }
  std::string console_text() {
    std::fflush(console_);
    std::rewind(console_);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, console_)) text += buffer;
    return text;
  }
  std::FILE* console_ = nullptr;
};

TEST_F(DeviceListSimTest, ListsTheStandInAndConnectsToItByRealClicks) {
  SimProcess mixer({"--name", "Stage left"});  // 127.0.0.2
  ASSERT_TRUE(mixer.ready()) << mixer.errors();
  env_config.scan_addresses = {0x7F000002};
  device_list_open();
  DeviceListDialog* d = device_list_dialog();
  ASSERT_TRUE(d);
  step(95);
  EXPECT_TRUE(entries(d).empty());  // the scan waits 100 ms after opening
  step(5);
  ASSERT_EQ(entries(d).size(), 1u) << console_text();
  EXPECT_EQ(console_text(), "discover 127.0.0.2\n");
  EXPECT_EQ(entry_text(entries(d)[0], 0), "Stage left");
  EXPECT_EQ(entry_text(entries(d)[0], 1), "(127.0.0.2)");

  // A second device comes up; "Refresh" lists both, each once.
  SimProcess unnamed({"--address", "127.0.0.3", "--name", "unnamed"});
  ASSERT_TRUE(unnamed.ready()) << unnamed.errors();
  env_config.scan_addresses = {0x7F000002, 0x7F000003};
  layout();
  click(centre(d->refresh));
  std::vector<Box*> rows = entries(d);
  ASSERT_EQ(rows.size(), 2u);
  // The two answer in no fixed order.
  std::vector<std::string> listed;
  for (Box* r : rows) listed.push_back((entry_text(r, 0) + " " + entry_text(r, 1)).toStdString());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Stage left (127.0.0.2)", "TAVRO8 (127.0.0.3)"}));

  Box* stage_left = entry_text(rows[0], 0) == "Stage left" ? rows[0] : rows[1];
  layout();
  click(centre(stage_left));
  EXPECT_TRUE(stage_left->checked());
  EXPECT_TRUE(save_shot(screen, "device_list"));

  QPointer<Box> overlay = d->overlay;
  click(centre(d->connect));
  EXPECT_EQ(device_address.load(), 0x7F000002u);
  EXPECT_FALSE(device_list_is_open());
  EXPECT_TRUE(overlay.isNull());
  EXPECT_TRUE(read_finish_armed);  // everything is read anew
}

TEST_F(DeviceListSimTest, NothingAnswersAndTheListStaysEmpty) {
  SimProcess foreign({"--identity", "E002:21"});  // 127.0.0.2, another kind of device
  ASSERT_TRUE(foreign.ready()) << foreign.errors();
  env_config.scan_addresses = {0x7F000002, 0x7F000004};
  device_list_open();
  DeviceListDialog* d = device_list_dialog();
  step(100);
  EXPECT_TRUE(entries(d).empty());
  EXPECT_EQ(console_text(), "discover 127.0.0.2\ndiscover 127.0.0.4\n");
  layout();
  click(centre(d->connect));
  EXPECT_TRUE(device_list_is_open());
  EXPECT_EQ(device_address.load(), 0u);
}

}  // namespace
