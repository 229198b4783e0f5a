// The lock state that the device's ParamId 2279 drives, and the texts and frames of the
// password, lock, reset and network requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/base/ui_handlers.h"
#include "core/link/config_text.h"
#include "core/link/device_commands.h"
#include "core/link/link_out.h"
#include "core/link/link_rx.h"
#include "core/link/link_hooks.h"
#include "core/link/network_config.h"
#include "core/link/panel_lock.h"
#include "core/link/protocol.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "support/fake_link.h"
#include "support/model_fixture.h"

namespace {

using fake_link::Bytes;

std::vector<std::string> g_events;

class DeviceSettingsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    g_events.clear();
    lock_state_reset();
    fake_link::install();
    ui_handlers.lock_screen_show = [] { g_events.push_back("lock screen"); };
    ui_handlers.lock_screen_hide = [] { g_events.push_back("unlocked"); };
    ui_handlers.password_dialog_close = [] { g_events.push_back("password closed"); };
    ui_handlers.factory_reset_dialog_close = [] { g_events.push_back("reset closed"); };
    link_hooks.indicators_refresh_all = [] { g_events.push_back("lamps"); };
  }
  void TearDown() override {
    link_hooks = {};
    lock_state_reset();
    ModelTest::TearDown();
  }
  // The texts of the CMD_CONFIG_* frames sent since the last call, "G:" or "S:" first.
  static std::vector<std::string> sent_texts() {
    std::vector<std::string> texts;
    for (const Bytes& f : fake_link::take_sent()) {
      if (f.size() < 5) continue;
      const std::string body(f.begin() + 3, f.end() - 2);
      if (f[2] == CMD_CONFIG_GET) texts.push_back("G:" + body);
      else if (f[2] == CMD_CONFIG_SET) texts.push_back("S:" + body);
      else if (f[2] == CMD_PARAM_SET) texts.push_back("P:" + std::to_string(f[3] << 8 | f[4]) + "=" +
                                                      std::to_string(f[5] << 8 | f[6]));
      else if (f[2] == CMD_WIFI_LIST) texts.push_back("W:" + body);
    }
    return texts;
  }
};

TEST_F(DeviceSettingsTest, OnlyChangesOfTheLockStateMoveTheLockScreen) {
  struct Step {
    uint16_t value;
    std::vector<std::string> events;
    bool locked;
  };
  const Step steps[] = {
      {0, {}, false},                   // unlocked at start: nothing to remove
      {1, {"lock screen"}, true},       // locked (by us or another client)
      {2, {}, true},                    // still locked: the screen is not built again
      {0, {"unlocked", "lamps"}, false},
      {0, {}, false},
      {7, {"lock screen"}, true},
  };
  for (const Step& s : steps) {
    g_events.clear();
    lock_state_changed(s.value);
    EXPECT_EQ(g_events, s.events) << s.value;
    EXPECT_EQ(panel_locked, s.locked) << s.value;
    EXPECT_EQ(lock_state_last(), s.value);
  }
}

TEST_F(DeviceSettingsTest, LockedPanelRequestsNoMeters) {
  lock_state_changed(1);
  queue_clear(&read_queue);
  param_request(PARAM_METER_FIRST);
  EXPECT_FALSE(queue_has(read_queue, PARAM_METER_FIRST));
  lock_state_changed(0);
  param_request(PARAM_METER_FIRST);
  EXPECT_TRUE(queue_has(read_queue, PARAM_METER_FIRST));
}

TEST_F(DeviceSettingsTest, RequestsCarryTheirTexts) {
  device_info_request();
  EXPECT_EQ(g_events, (std::vector<std::string>{"password closed", "reset closed"}));
  password_change_send("old12345", "new12345");
  panel_lock_send("pw", true);
  panel_lock_send("pw", false);
  factory_reset_send();
  EXPECT_EQ(sent_texts(), (std::vector<std::string>{
                              "G:DEVNAME=\nFW_VER=\nFW_BUILD=",
                              "S:CMD=CHGPWD\nPWD=old12345\nNEWPWD=new12345",
                              "S:CMD=CHGLOCK\nPWD=pw\nLOCK=ON",
                              "S:CMD=CHGLOCK\nPWD=pw\nLOCK=OFF",
                              "P:56=" + std::to_string(FACTORY_RESET_WORD),
                          }));
  // The lock request asks for the lock state the device then holds.
  EXPECT_TRUE(queue_has(read_queue, PARAM_PANEL_LOCK));
}

TEST_F(DeviceSettingsTest, DeviceNamesUpTo32Bytes) {
  const std::string name32(32, 'n');
  EXPECT_TRUE(device_name_send(name32.c_str()));
  EXPECT_FALSE(device_name_send((name32 + "x").c_str()));
  EXPECT_FALSE(device_name_send("调音台调音台调音台调音台调音"));  // 11 characters, 33 bytes
  EXPECT_EQ(sent_texts(), (std::vector<std::string>{"S:DEVNAME=" + name32}));
}

TEST_F(DeviceSettingsTest, NetworkTexts) {
  network_query_all();
  network_wired_send({false, "10.0.0.2", "255.0.0.0", "10.0.0.1", "1.1.1.1"});
  EXPECT_FALSE(network_ap_send("mixer", "1234567"));  // 7 characters: nothing sent
  EXPECT_TRUE(network_ap_send("mixer", "12345678"));
  network_station_send({true, "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0"});
  network_join_send("Studio", "wlankey1");
  wifi_list_request();
  EXPECT_EQ(sent_texts(),
            (std::vector<std::string>{
                "G:ETH_DHCP=\nETH_IP=\nETH_NETMASK=\nETH_GATEWAY=\nETH_DNS=\n",
                "G:AP_SSID=\nAP_KEY=\nSTA_SSID=\nSTA_KEY=\nAPIP=\nDOMAIN=\n",
                "G:WIFI_MODE=\nWIFI_DHCP=\nWIFI_IP=\nWIFI_NETMASK=\nWIFI_GATEWAY=\nWIFI_DNS=\nWIFI_STATE=\n",
                "S:ETH_DHCP=off\nETH_IP=10.0.0.2\nETH_NETMASK=255.0.0.0\nETH_GATEWAY=10.0.0.1\nETH_DNS=1.1.1.1\n",
                "S:WIFI_MODE=ap\nAP_SSID=mixer\nAP_KEY=12345678\n",
                "S:WIFI_MODE=sta\nWIFI_DHCP=on\nWIFI_IP=0.0.0.0\nWIFI_NETMASK=0.0.0.0\nWIFI_GATEWAY=0.0.0.0\n"
                "WIFI_DNS=0.0.0.0\n",
                "S:WIFI_MODE=sta\nSTA_SSID=Studio\nSTA_KEY=wlankey1\n",
                "W:",
            }));
  // A block over 249 bytes is not sent at all.
  const std::string ssid(240, 's');
  EXPECT_FALSE(network_ap_send(ssid.c_str(), "12345678"));
  EXPECT_TRUE(sent_texts().empty());
}

// A value with a line break would add KEY=value lines of its own to the command (a nearby
// access point named "x\nSTA_KEY=..." or a pasted text); no control character of any
// kind reaches a command text, whatever sends it. Chinese text is no control character.
TEST_F(DeviceSettingsTest, NoControlCharacterReachesACommandText) {
  const NetworkAddresses plain{false, "10.0.0.2", "255.0.0.0", "10.0.0.1", "1.1.1.1"};
  for (const char* control : {"\n", "\r", "\t", "\x1b", "\x7f", "\x01", "\xc2\x9b"}) {
    const std::string bad = std::string("x") + control + "STA_KEY=evil";
    SCOPED_TRACE(testing::PrintToString(bad));
    NetworkAddresses addresses = plain;
    addresses.dns = bad.c_str();
    const std::function<bool()> sends[] = {
        [&] { return device_name_send(bad.c_str()); },
        [&] { return password_change_send(bad.c_str(), "new12345"); },
        [&] { return password_change_send("old12345", bad.c_str()); },
        [&] { return panel_lock_send(bad.c_str(), false); },
        [&] { return network_ap_send(bad.c_str(), "12345678"); },
        [&] { return network_ap_send("mixer", bad.c_str()); },
        [&] { return network_join_send(bad.c_str(), "wlankey1"); },
        [&] { return network_join_send("Studio", bad.c_str()); },
        [&] { return network_wired_send(addresses); },
        [&] { return network_station_send(addresses); },
    };
    queue_clear(&read_queue);
    for (size_t i = 0; i < std::size(sends); ++i) EXPECT_FALSE(sends[i]()) << "send " << i;
    EXPECT_TRUE(sent_texts().empty());
    EXPECT_FALSE(queue_has(read_queue, PARAM_PANEL_LOCK)) << "a refused unlock asks for nothing";
  }
  EXPECT_TRUE(device_name_send("调音台 A"));
  EXPECT_TRUE(network_join_send("咖啡馆 Wi-Fi", "wlankey1"));
  EXPECT_EQ(sent_texts(), (std::vector<std::string>{"S:DEVNAME=调音台 A",
                                                    "S:WIFI_MODE=sta\nSTA_SSID=咖啡馆 Wi-Fi\nSTA_KEY=wlankey1\n"}));
}

TEST_F(DeviceSettingsTest, CommandTextFormatFillsOnlyWhatFits) {
  char out[16];
  EXPECT_EQ(config_text_format(out, sizeof out, "A=%s\nB=%s", {"1", "22"}), 8);
  EXPECT_STREQ(out, "A=1\nB=22");
  // 15 bytes and the terminator fit; 16 do not.
  EXPECT_EQ(config_text_format(out, sizeof out, "K=%s", {"1234567890123"}), 15);
  EXPECT_EQ(config_text_format(out, sizeof out, "K=%s", {"12345678901234"}), -1);
  // A "%s" without a value left, and any other "%", stay as they are.
  EXPECT_EQ(config_text_format(out, sizeof out, "%d %s %s", {"x"}), 7);
  EXPECT_STREQ(out, "%d x %s");
  EXPECT_EQ(config_text_format(out, 0, "", {}), -1);
}

// The shared transmit buffer keeps no part of a frame that carried a password once it is
// sent, not even the tail a shorter frame built after it would leave.
TEST_F(DeviceSettingsTest, TransmitBufferKeepsNoPassword) {
  const std::string secrets[] = {"kq7mzp2w", "rv8nwx4j", "wlanpass"};
  auto in_buffer = [&](const std::string& s) {
    return std::search(link_tx_frame, link_tx_frame + FRAME_CAPACITY, s.begin(), s.end()) !=
           link_tx_frame + FRAME_CAPACITY;
  };
  ASSERT_TRUE(password_change_send(secrets[0].c_str(), secrets[1].c_str()));
  identify_send();  // a short frame after it
  ASSERT_TRUE(panel_lock_send(secrets[0].c_str(), true));
  ASSERT_TRUE(network_join_send("Studio", secrets[2].c_str()));
  EXPECT_EQ(sent_texts().size(), 3u);
  for (const std::string& s : secrets) EXPECT_FALSE(in_buffer(s)) << s;
}

}  // namespace
