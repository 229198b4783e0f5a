// The settings pages with the whole program against the stand-in, by real clicks and
// typed text: the shell and its menu, renaming the device, the password change, the
// panel lock (ours and another client's), the factory reset, the language choice and the
// network page with the SSID list. Every test ends by searching everything the program
// and the stand-in wrote (frame dumps and logs included) and the settings file for the
// passwords it used. Pictures: settings_system, settings_language, password_dialog,
// lock_screen, factory_reset, network_wired, network_ap, network_station_list,
// settings_system_en, network_en.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/settings_file.h"
#include "core/link/panel_lock.h"
#include "core/link/protocol.h"
#include "core/model/defaults.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "e2e/program/program_test.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/settings/language.h"
#include "ui/pages/settings/network.h"
#include "ui/pages/settings/security.h"
#include "ui/pages/settings/setting.h"
#include "ui/pages/settings/system.h"
#include "ui/shell/page.h"
#include "ui/shell/toast.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/checkbox.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/text_box.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/text_entry.h"

namespace {

// Passwords of letters outside the hex digits, so that a hex dump cannot hold one by chance.
constexpr const char* DEVICE_PASSWORD = "kq7mzp2w";
constexpr const char* NEW_PASSWORD = "rv8nwx4j";

enum MenuRow { ROW_MODES, ROW_COPY, ROW_NETWORK, ROW_LANGUAGE, ROW_SYSTEM };

std::string hex(const std::string& text) {
  std::string out;
  char two[3];
  for (unsigned char c : text) {
    std::snprintf(two, sizeof two, "%02X", c);
    out += two;
  }
  return out;
}

std::string text_of(const Box* b) { return b ? b->text().toStdString() : std::string(); }

bool shown(const QWidget* w) { return w && w->isVisible(); }

// The frames of one direction ("R" received, "S" sent) of a logging stand-in after
// position `from`, as byte vectors.
std::vector<std::vector<int>> logged_frames(const std::string& log, size_t from, char direction) {
  std::vector<std::vector<int>> frames;
  std::istringstream lines(log.substr(std::min(from, log.size())));
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 2 || line[0] != direction || line[1] != ' ') continue;
    std::istringstream words(line);
    std::string dir, transport, peer, hex_text;
    if (!(words >> dir >> transport >> peer >> hex_text)) continue;
    std::vector<int> bytes;
    for (size_t i = 0; i + 1 < hex_text.size(); i += 2) {
      if (!std::isxdigit(static_cast<unsigned char>(hex_text[i]))) break;
      bytes.push_back(std::stoi(hex_text.substr(i, 2), nullptr, 16));
    }
    if (bytes.size() >= 3 && bytes[0] == 0x80) frames.push_back(bytes);
  }
  return frames;
}

// Configuration-set frames the stand-in received after `from` (their text may be hidden).
int config_sets_received(const std::string& log, size_t from) {
  int n = 0;
  for (const auto& f : logged_frames(log, from, 'R')) n += f[2] == CMD_CONFIG_SET;
  return n;
}

// Read requests for meter ids the stand-in received after `from`.
int meter_requests(const std::string& log, size_t from) {
  int n = 0;
  for (const auto& f : logged_frames(log, from, 'R')) {
    if (f[2] != CMD_PARAM_GET) continue;
    for (size_t p = 3; p + 3 < f.size(); p += 2) {
      const int id = f[p] << 8 | f[p + 1];
      n += param_is_meter(static_cast<ParamId>(id));
    }
  }
  return n;
}

class SettingsE2eTest : public ProgramTest {
 protected:
  void TearDown() override {
    // No password may be found in anything written, in clear or as hex.
    std::string written = session.console_text();
    if (session.sim_started()) written += session.sim().output() + session.sim().errors();
    std::ifstream settings(settings_file_path);
    std::stringstream file;
    file << settings.rdbuf();
    written += file.str();
    for (const std::string& secret : secrets) {
      EXPECT_EQ(written.find(secret), std::string::npos) << "\"" << secret << "\" was written";
      EXPECT_EQ(written.find(hex(secret)), std::string::npos) << "\"" << secret << "\" was dumped";
    }
    ProgramTest::TearDown();
  }

  // Both ends log every frame; the device holds DEVICE_PASSWORD.
  void start_live(const char* language = "zh-cn") {
    ProgramOptions options;
    options.language = language;
    options.sim_args = {"--log", "--password", DEVICE_PASSWORD};
    options.program_args = {"-ps", "1", "-pr", "1"};
    secrets.push_back(DEVICE_PASSWORD);
    ASSERT_NO_FATAL_FAILURE(start(options));
    ASSERT_NO_FATAL_FAILURE(connect_live());
  }

  void click(const QWidget* w) {
    ASSERT_TRUE(w);
    lay_out();
    session.click(w);
    session.step();
    lay_out();
  }

  void open_settings(int row) {
    ASSERT_NO_FATAL_FAILURE(click(top_bar_button(top_bar(), TOP_BAR_SETTINGS)));
    ASSERT_EQ(page_current_id(), PAGE_SETTING);
    ASSERT_NO_FATAL_FAILURE(click(settings_menu_row(row)));
    ASSERT_EQ(page_container_current_id(settings_container()), settings_menu_page(row));
  }

  // The row of the network list that names `name`, nullptr when none does.
  Box* network_row(const char* name) {
    for (int i = 0; i < obj_child_count(network_list()); ++i)
      if (Box* row = box_cast(obj_child(network_list(), i)); row && text_of(row) == name) return row;
    return nullptr;
  }

  // A tap on the field opens the entry; the text is typed and Enter pressed.
  void type_into(const QWidget* field, const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(click(field));
    ASSERT_TRUE(text_entry_typing());
    QTest::keyClicks(text_box_widget(), QString::fromUtf8(text.c_str()));
    QTest::keyClick(text_box_widget(), Qt::Key_Return);
    session.step();
    lay_out();
  }

  // A tap on the field, the text pasted into the box whole (line breaks included), Enter.
  void paste_into(const QWidget* field, const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(click(field));
    ASSERT_TRUE(text_entry_typing());
    text_box_widget()->setText(QString::fromUtf8(text.c_str()));
    QTest::keyClick(text_box_widget(), Qt::Key_Return);
    session.step();
    lay_out();
  }

  // The toast shows the text of `key` in `color`.
  bool wait_toast(const char* key, uint16_t color) {
    return session.wait_until(
        [&] {
          Box* t = toast_label();
          return t && shown(t) && text_of(t) == tr(key) && t->style_prop(STYLE_TEXT_COLOR) == color;
        },
        3000);
  }

  size_t sim_mark() { return session.sim().output().size(); }

  std::vector<std::string> secrets;  // every password this test used
};

TEST_F(SettingsE2eTest, ShellMenuAndSystemPageWithRename) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_NO_FATAL_FAILURE(click(top_bar_button(top_bar(), TOP_BAR_SETTINGS)));
  ASSERT_EQ(page_current_id(), PAGE_SETTING);
  // Entering shows the modes place with its title.
  EXPECT_EQ(text_of(settings_title()), "模式");
  EXPECT_EQ(selection_group_selected(settings_menu_group()), settings_menu_row(ROW_MODES));
  EXPECT_EQ(page_container_current_id(settings_container()), PAGE_SET_MODE);

  ASSERT_NO_FATAL_FAILURE(click(settings_menu_row(ROW_SYSTEM)));
  EXPECT_EQ(text_of(settings_title()), "系统");
  EXPECT_TRUE(settings_menu_row(ROW_SYSTEM)->checked());
  EXPECT_FALSE(settings_menu_row(ROW_MODES)->checked());
  // The device answers the information request of the entry.
  ASSERT_TRUE(session.wait_until([] { return text_of(system_control(SYSTEM_FIRMWARE)) == "1.0.0"; }, 2000));
  EXPECT_EQ(text_of(system_control(SYSTEM_NAME)), "TAVRO8");
  EXPECT_TRUE(std::regex_match(text_of(system_control(SYSTEM_UI_VERSION)), std::regex(R"(v1\.0\.\d\d\.\d{4})")));
  EXPECT_TRUE(session.shot("settings_system"));

  // Renamed by typing; the device keeps the name and reports it on the next entry.
  ASSERT_NO_FATAL_FAILURE(type_into(system_control(SYSTEM_NAME), "Stage Left"));
  EXPECT_EQ(text_of(system_control(SYSTEM_NAME)), "Stage Left");
  const size_t before_long = sim_mark();
  // 33 bytes: ignored, nothing sent.
  ASSERT_NO_FATAL_FAILURE(type_into(system_control(SYSTEM_NAME), std::string(33, 'x')));
  EXPECT_EQ(text_of(system_control(SYSTEM_NAME)), "Stage Left");
  session.run_for(200);
  EXPECT_EQ(config_sets_received(session.sim().output(), before_long), 0);

  system_device_name_show("?");  // forget what is shown: the next value comes from the device
  ASSERT_NO_FATAL_FAILURE(click(settings_menu_row(ROW_LANGUAGE)));
  ASSERT_NO_FATAL_FAILURE(click(settings_menu_row(ROW_SYSTEM)));
  EXPECT_TRUE(session.wait_until([] { return text_of(system_control(SYSTEM_NAME)) == "Stage Left"; }, 2000));

  // A long press on the version text writes every value as "IIIIVVVV " on one line.
  const size_t printed = session.console_text().size();
  const QPoint version = session.centre(system_control(SYSTEM_UI_VERSION));
  session.press(version);
  session.run_for(600);
  session.release(version);
  session.step();
  std::istringstream lines(session.console_text().substr(printed));
  std::string dump;
  for (std::string line; std::getline(lines, line);)
    if (line.size() == 2606 * 9) dump = line;
  ASSERT_FALSE(dump.empty());
  char group[16];
  for (ParamId id : {0, 1000, 2605}) {
    std::snprintf(group, sizeof group, "%04X%04X ", id, param_get(id));
    EXPECT_EQ(dump.substr(id * 9u, 9), group);
  }

  // The back arrow returns to the overview.
  ASSERT_NO_FATAL_FAILURE(click(settings_back_button()));
  EXPECT_EQ(page_current_id(), PAGE_HOME);
}

TEST_F(SettingsE2eTest, PasswordChangeRulesThenTheDeviceWantsTheNewOne) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  secrets.insert(secrets.end(), {NEW_PASSWORD, "wrongpw", "toolong99", "has spc", "rv8nwx4k"});
  ASSERT_NO_FATAL_FAILURE(open_settings(ROW_SYSTEM));
  ASSERT_NO_FATAL_FAILURE(click(system_control(SYSTEM_PASSWORD)));
  ASSERT_TRUE(shown(password_dialog()));

  // A wrong current password: the device refuses, the dialog stays.
  ASSERT_NO_FATAL_FAILURE(type_into(password_field(PASSWORD_CURRENT), "wrongpw"));
  ASSERT_NO_FATAL_FAILURE(type_into(password_field(PASSWORD_NEW), NEW_PASSWORD));
  ASSERT_NO_FATAL_FAILURE(type_into(password_field(PASSWORD_CONFIRM), NEW_PASSWORD));
  EXPECT_EQ(text_of(password_field(PASSWORD_CURRENT)), "*******");
  EXPECT_EQ(text_of(password_field(PASSWORD_NEW)), "********");
  EXPECT_TRUE(session.shot("password_dialog"));
  ASSERT_NO_FATAL_FAILURE(click(password_change_button()));
  EXPECT_TRUE(wait_toast("修改密码失败!", COLOR_RED));
  EXPECT_TRUE(shown(password_dialog()));

  // A mismatch: a toast, nothing sent.
  ASSERT_NO_FATAL_FAILURE(type_into(password_field(PASSWORD_CURRENT), DEVICE_PASSWORD));
  ASSERT_NO_FATAL_FAILURE(type_into(password_field(PASSWORD_CONFIRM), "rv8nwx4k"));
  const size_t before_mismatch = sim_mark();
  ASSERT_NO_FATAL_FAILURE(click(password_change_button()));
  EXPECT_TRUE(wait_toast("两次输入的密码不一致. 请重试.", COLOR_RED));
  session.run_for(200);
  EXPECT_EQ(config_sets_received(session.sim().output(), before_mismatch), 0);

  // Too long, or spaced: a message, and the entry stays open for a correction.
  struct Refused {
    const char* text;
    const char* message;
  };
  for (const Refused& r : {Refused{"toolong99", "密码不能大于8个字符."}, Refused{"has spc", "密码不能包含空格."}}) {
    ASSERT_NO_FATAL_FAILURE(click(password_field(PASSWORD_CONFIRM)));
    QTest::keyClicks(text_box_widget(), r.text);
    QTest::keyClick(text_box_widget(), Qt::Key_Return);
    session.step();
    EXPECT_TRUE(wait_toast(r.message, COLOR_RED)) << r.text;
    EXPECT_TRUE(text_entry_typing()) << r.text;
    EXPECT_EQ(text_box_widget()->echoMode(), QLineEdit::Password);
    QTest::keyClick(text_box_widget(), Qt::Key_Escape);
    session.step();
    EXPECT_EQ(text_of(password_field(PASSWORD_CONFIRM)), "********") << "the field keeps its last accepted text";
  }

  // Correct: green toast, dialog closed.
  ASSERT_NO_FATAL_FAILURE(type_into(password_field(PASSWORD_CONFIRM), NEW_PASSWORD));
  ASSERT_NO_FATAL_FAILURE(click(password_change_button()));
  EXPECT_TRUE(wait_toast("修改密码成功!", COLOR_GREEN));
  EXPECT_FALSE(shown(password_dialog()));

  // The device now wants the new password: the old one does not lock, the new one does.
  ASSERT_NO_FATAL_FAILURE(click(system_control(SYSTEM_LOCK)));
  ASSERT_TRUE(shown(lock_overlay()));
  ASSERT_NO_FATAL_FAILURE(type_into(lock_field(), DEVICE_PASSWORD));
  ASSERT_NO_FATAL_FAILURE(click(lock_button()));
  EXPECT_TRUE(wait_toast("fail!", COLOR_RED));
  EXPECT_EQ(lock_state_last(), 0);
  // The field keeps at most 11 characters.
  ASSERT_NO_FATAL_FAILURE(type_into(lock_field(), std::string(NEW_PASSWORD) + "mnpqrs"));
  EXPECT_EQ(text_of(lock_field()), std::string(11, '*'));
  ASSERT_NO_FATAL_FAILURE(type_into(lock_field(), NEW_PASSWORD));
  ASSERT_NO_FATAL_FAILURE(click(lock_button()));
  ASSERT_TRUE(session.wait_until([] { return lock_state_last() != 0; }, 2000));
  EXPECT_TRUE(shown(lock_overlay()));
  EXPECT_FALSE(shown(lock_cancel_button()));
  EXPECT_EQ(text_of(lock_button()), "解锁");
  EXPECT_TRUE(panel_locked);
  EXPECT_EQ(sim_get(PARAM_PANEL_LOCK), 1);

  // Unlocked with the same password.
  ASSERT_NO_FATAL_FAILURE(type_into(lock_field(), NEW_PASSWORD));
  ASSERT_NO_FATAL_FAILURE(click(lock_button()));
  ASSERT_TRUE(session.wait_until([] { return lock_state_last() == 0; }, 2000));
  EXPECT_FALSE(shown(lock_overlay()));
  EXPECT_FALSE(panel_locked);
}

TEST_F(SettingsE2eTest, LockFromAnotherClientStopsTheMeters) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_EQ(page_current_id(), PAGE_HOME);
  ASSERT_TRUE(home_meters_running());
  size_t mark = sim_mark();
  session.run_for(300);
  EXPECT_GT(meter_requests(session.sim().output(), mark), 0) << "meters are read while unlocked";

  ASSERT_TRUE(session.sim_command("lock on"));
  ASSERT_TRUE(session.wait_until([] { return shown(lock_overlay()); }, 2000));
  EXPECT_FALSE(shown(lock_cancel_button())) << "another client's lock cannot be dismissed";
  EXPECT_EQ(text_of(lock_button()), "解锁");
  EXPECT_TRUE(panel_locked);
  session.run_for(200);  // requests already on their way
  mark = sim_mark();
  session.run_for(500);
  EXPECT_EQ(meter_requests(session.sim().output(), mark), 0) << "meters are not read while locked";
  lay_out();
  EXPECT_TRUE(session.shot("lock_screen"));

  ASSERT_TRUE(session.sim_command("lock off"));
  ASSERT_TRUE(session.wait_until([] { return !shown(lock_overlay()); }, 2000));
  EXPECT_FALSE(panel_locked);
  mark = sim_mark();
  session.run_for(300);
  EXPECT_GT(meter_requests(session.sim().output(), mark), 0) << "meters are read again";
}

TEST_F(SettingsE2eTest, FactoryResetCountsUntilTheDeviceAnswers) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  const ParamId id = input_param(2, 8);
  ASSERT_TRUE(sim_push(id, 1234));
  ASSERT_TRUE(session.wait_until([&] { return param_get(id) == 1234; }, 2000));
  ASSERT_NO_FATAL_FAILURE(open_settings(ROW_SYSTEM));

  // Cancel first: nothing happens.
  ASSERT_NO_FATAL_FAILURE(click(system_control(SYSTEM_RESET)));
  ASSERT_TRUE(shown(factory_reset_dialog()));
  ASSERT_NO_FATAL_FAILURE(click(factory_reset_cancel_button()));
  EXPECT_FALSE(shown(factory_reset_dialog()));
  EXPECT_EQ(sim_get(id), 1234);

  ASSERT_NO_FATAL_FAILURE(click(system_control(SYSTEM_RESET)));
  std::vector<std::string> texts;
  bool shot_taken = false;
  session.after_step = [&] {
    const std::string t = factory_reset_progress() && shown(factory_reset_progress())
                              ? text_of(factory_reset_progress())
                              : std::string();
    if (!t.empty() && (texts.empty() || texts.back() != t)) texts.push_back(t);
    if (!shot_taken && texts.size() == 3) shot_taken = session.shot("factory_reset");
  };
  ASSERT_NO_FATAL_FAILURE(click(factory_reset_confirm_button()));
  EXPECT_FALSE(shown(factory_reset_confirm_button()));
  EXPECT_TRUE(wait_toast("出厂设置已成功恢复! 设备将自动重新启动.", COLOR_GREEN));
  session.after_step = nullptr;
  EXPECT_FALSE(shown(factory_reset_dialog()));
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "正在恢复出厂设置.\n请稍候.");
  EXPECT_EQ(texts[1], "正在恢复出厂设置.\n请稍候...(0)");
  EXPECT_EQ(texts[2], "正在恢复出厂设置.\n请稍候...(1)");
  EXPECT_TRUE(shot_taken);
  EXPECT_EQ(sim_get(id), default_value(id));
  EXPECT_TRUE(session.wait_until([&] { return param_get(id) == default_value(id); }, 3000));
}

// A panel page key leaves the system page under an open dialog: the factory-reset question
// and the password dialog go with the page, so no later tap confirms them over another page
// (and the typed password is forgotten).
TEST_F(SettingsE2eTest, LeavingTheSystemPageTakesItsDialogsAlong) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_NO_FATAL_FAILURE(open_settings(ROW_SYSTEM));
  ASSERT_NO_FATAL_FAILURE(click(system_control(SYSTEM_RESET)));
  ASSERT_TRUE(shown(factory_reset_dialog()));
  page_open(PAGE_INPUT, 3);  // what a channel key of the console does
  session.run_for(100);
  EXPECT_FALSE(shown(factory_reset_dialog()));

  ASSERT_NO_FATAL_FAILURE(open_settings(ROW_SYSTEM));
  ASSERT_NO_FATAL_FAILURE(click(system_control(SYSTEM_PASSWORD)));
  ASSERT_TRUE(shown(password_dialog()));
  ASSERT_NO_FATAL_FAILURE(type_into(password_field(PASSWORD_CURRENT), "oldpass1"));
  page_open(PAGE_HOME, 0);
  session.run_for(100);
  EXPECT_FALSE(shown(password_dialog()));
  EXPECT_EQ(text_of(password_field(PASSWORD_CURRENT)), "");
}

TEST_F(SettingsE2eTest, LanguageChoiceIsStoredForTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_NO_FATAL_FAILURE(open_settings(ROW_LANGUAGE));
  EXPECT_TRUE(language_button(false)->checked());
  EXPECT_FALSE(language_button(true)->checked());
  EXPECT_FALSE(shown(language_notice()));
  ASSERT_NO_FATAL_FAILURE(click(language_button(true)));
  char code[12];
  settings_get_language(code, sizeof code);
  EXPECT_STREQ(code, "en");
  EXPECT_TRUE(shown(language_notice()));
  // The running program keeps its language until it starts again.
  EXPECT_EQ(text_of(settings_title()), "语言");
  EXPECT_EQ(text_of(box_cast(obj_child(settings_menu_row(ROW_SYSTEM), 1))), "系统");  // icon, label, arrow
  EXPECT_TRUE(session.shot("settings_language"));
}

// A program started with "en" stored shows the settings in English.
TEST_F(SettingsE2eTest, EnglishAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(start_live("en"));
  ASSERT_NO_FATAL_FAILURE(open_settings(ROW_SYSTEM));
  EXPECT_EQ(text_of(settings_title()), "System");
  ASSERT_TRUE(session.wait_until([] { return text_of(system_control(SYSTEM_FIRMWARE)) == "1.0.0"; }, 2000));
  EXPECT_EQ(text_of(system_control(SYSTEM_PASSWORD)), "Password...");
  EXPECT_TRUE(session.shot("settings_system_en"));
  ASSERT_NO_FATAL_FAILURE(click(settings_menu_row(ROW_NETWORK)));
  EXPECT_EQ(text_of(settings_title()), "Network");
  ASSERT_TRUE(session.wait_until([] { return text_of(network_field(NET_ETH_IP)) == "192.168.1.120"; }, 2000));
  EXPECT_TRUE(session.shot("network_en"));
}

TEST_F(SettingsE2eTest, NetworkAccessPointAndStation) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  secrets.insert(secrets.end(), {"tavro8ap", "short7k", "wlanpass", "joinkey9x"});
  ASSERT_NO_FATAL_FAILURE(open_settings(ROW_NETWORK));
  // The device's settings arrive: wired by DHCP (fields greyed), AP mode.
  ASSERT_TRUE(session.wait_until([] { return text_of(network_field(NET_ETH_IP)) == "192.168.1.120"; }, 2000));
  ASSERT_TRUE(session.wait_until([] { return text_of(network_ap_info(true)) == "URL: http://tavro8.local/"; }, 2000));
  EXPECT_TRUE(network_dhcp(false)->checked());
  EXPECT_TRUE(network_field(NET_ETH_IP)->disabled());
  EXPECT_TRUE(network_mode(false)->checked());
  EXPECT_FALSE(shown(network_button(NET_WIFI_STATUS)));
  EXPECT_EQ(text_of(network_field(NET_AP_KEY)), "●●●●●●●●");  // the device's AP key, masked
  EXPECT_EQ(text_of(network_ap_info(false)), "IP: 192.168.4.1");

  // Wired by hand: unchecking frees the fields; a bad address is refused.
  ASSERT_NO_FATAL_FAILURE(click(network_dhcp(false)));
  EXPECT_FALSE(network_field(NET_ETH_IP)->disabled());
  ASSERT_NO_FATAL_FAILURE(type_into(network_field(NET_ETH_IP), "192.168.1.300"));
  EXPECT_EQ(text_of(network_field(NET_ETH_IP)), "192.168.1.120");
  ASSERT_NO_FATAL_FAILURE(type_into(network_field(NET_ETH_IP), "10.0.0.20"));
  EXPECT_EQ(text_of(network_field(NET_ETH_IP)), "10.0.0.20");
  EXPECT_TRUE(session.shot("network_wired"));
  for (const char* bad : {"1.2.3", "1.2.3.4.5", "-1.2.3.4"}) {
    ASSERT_NO_FATAL_FAILURE(type_into(network_field(NET_ETH_GATEWAY), bad));
    EXPECT_EQ(text_of(network_field(NET_ETH_GATEWAY)), "192.168.1.1") << bad;
  }
  ASSERT_NO_FATAL_FAILURE(click(network_button(NET_OK_WIRED)));
  ASSERT_TRUE(session.wait_until([] { return network_message() != nullptr; }, 2000));
  EXPECT_EQ(text_of(network_message()), "保存成功!\n重启设备后生效!");
  session.advance(2100);
  EXPECT_EQ(network_message(), nullptr);

  // AP: 7 characters are refused with a red message and nothing sent; 8 are sent.
  ASSERT_NO_FATAL_FAILURE(type_into(network_field(NET_AP_KEY), "short7k"));
  EXPECT_EQ(text_of(network_field(NET_AP_KEY)), "●●●●●●●");
  size_t mark = sim_mark();
  ASSERT_NO_FATAL_FAILURE(click(network_button(NET_OK_AP)));
  ASSERT_TRUE(network_message());
  EXPECT_EQ(text_of(network_message()), "密码至少要8个字符!");
  session.advance(2100);
  EXPECT_EQ(config_sets_received(session.sim().output(), mark), 0);
  ASSERT_NO_FATAL_FAILURE(type_into(network_field(NET_AP_KEY), "wlanpass"));
  EXPECT_TRUE(session.shot("network_ap"));
  mark = sim_mark();
  ASSERT_NO_FATAL_FAILURE(click(network_button(NET_OK_AP)));
  ASSERT_TRUE(session.wait_until([] { return network_message() != nullptr; }, 2000));
  EXPECT_EQ(text_of(network_message()), "保存成功!\n重启设备后生效!");
  EXPECT_EQ(config_sets_received(session.sim().output(), mark), 1);
  session.advance(2100);

  // Station: the list popup, a chosen network and its key.
  ASSERT_NO_FATAL_FAILURE(click(network_mode(true)));
  // Checking DHCP overwrites all four fields, the DNS server's too, and greys them.
  ASSERT_NO_FATAL_FAILURE(click(network_dhcp(true)));
  ASSERT_NO_FATAL_FAILURE(type_into(network_field(NET_WIFI_DNS), "9.9.9.9"));
  ASSERT_NO_FATAL_FAILURE(click(network_dhcp(true)));
  EXPECT_EQ(text_of(network_field(NET_WIFI_DNS)), "0.0.0.0");
  EXPECT_TRUE(network_field(NET_WIFI_DNS)->disabled());
  EXPECT_TRUE(network_mode(true)->checked());
  EXPECT_FALSE(network_mode(false)->checked());
  ASSERT_TRUE(shown(network_button(NET_WIFI_STATUS)));
  ASSERT_NO_FATAL_FAILURE(click(network_button(NET_WIFI_STATUS)));
  ASSERT_TRUE(shown(network_popup()));
  ASSERT_TRUE(session.wait_until([] { return obj_child_count(network_list()) == 5; }, 2000));
  Box* studio = network_row("Studio");
  ASSERT_TRUE(studio);
  ASSERT_NO_FATAL_FAILURE(click(studio));
  EXPECT_TRUE(studio->checked());
  ASSERT_NO_FATAL_FAILURE(type_into(network_field(NET_POPUP_KEY), "joinkey9x"));
  EXPECT_TRUE(session.shot("network_station_list"));
  ASSERT_NO_FATAL_FAILURE(click(network_button(NET_CONFIRM)));
  EXPECT_FALSE(shown(network_popup()));
  EXPECT_EQ(text_of(network_station_ssid()), "Studio");
  ASSERT_TRUE(session.wait_until([] { return network_message() != nullptr; }, 2000));
  session.advance(2100);

  // The device holds it: on the next entry it reports Station mode, the network, and the
  // link up (the network is in range).
  network_station_ssid()->set_text("");
  ASSERT_NO_FATAL_FAILURE(click(settings_menu_row(ROW_SYSTEM)));
  ASSERT_NO_FATAL_FAILURE(click(settings_menu_row(ROW_NETWORK)));
  ASSERT_TRUE(session.wait_until([] { return text_of(network_station_ssid()) == "Studio"; }, 2000));
  EXPECT_TRUE(network_mode(true)->checked());
  EXPECT_EQ(text_of(network_field(NET_AP_KEY)), "●●●●●●●●");

  // Another list from the device: "刷新" shows it.
  ASSERT_TRUE(session.sim_command("wifi Alpha, Beta Net"));
  ASSERT_NO_FATAL_FAILURE(click(network_button(NET_WIFI_STATUS)));
  ASSERT_TRUE(session.wait_until([] { return obj_child_count(network_list()) == 2; }, 2000));
  EXPECT_EQ(text_of(box_cast(obj_child(network_list(), 1))), "Beta Net");
  // "确认" without a checked entry sends nothing and closes.
  mark = sim_mark();
  ASSERT_NO_FATAL_FAILURE(click(network_button(NET_CONFIRM)));
  EXPECT_FALSE(shown(network_popup()));
  session.run_for(200);
  EXPECT_EQ(config_sets_received(session.sim().output(), mark), 0);

  // Any reported mode but "sta" is AP (no status button); an empty domain leaves "URL: ".
  network_value("WIFI_MODE", "anything");
  EXPECT_TRUE(network_mode(false)->checked());
  EXPECT_FALSE(shown(network_button(NET_WIFI_STATUS)));
  network_value("DOMAIN", "");
  EXPECT_EQ(text_of(network_ap_info(true)), "URL: ");
}

// Texts that would add lines of their own to a command: typed ones are refused in their
// field, a name from the device's list cannot be sent. The key typed for a network does
// not stay in the popup once "确认" has sent it.
TEST_F(SettingsE2eTest, NetworkCommandsTakeNoControlCharactersAndForgetTheKey) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  secrets.insert(secrets.end(), {"joinkey9x", "injected1", "typedkey7"});
  ASSERT_NO_FATAL_FAILURE(open_settings(ROW_NETWORK));
  ASSERT_TRUE(session.wait_until([] { return text_of(network_ap_info(true)) == "URL: http://tavro8.local/"; }, 2000));

  // Typed: the field keeps what it had, without a message, as for a bad address.
  for (int f : {NET_AP_SSID, NET_AP_KEY}) {
    const std::string before = text_of(network_field(f));
    for (const char* bad : {"Stage\tSTA_KEY=injected1", "Stage\x7f", "\x1b[2Jtypedkey7"}) {
      ASSERT_NO_FATAL_FAILURE(paste_into(network_field(f), bad));
      EXPECT_EQ(text_of(network_field(f)), before) << f << " " << testing::PrintToString(bad);
    }
  }

  // From the device's list: a name with a line break is listed but cannot be sent.
  ASSERT_NO_FATAL_FAILURE(click(network_mode(true)));
  ASSERT_NO_FATAL_FAILURE(click(network_button(NET_WIFI_STATUS)));
  ASSERT_TRUE(session.wait_until([] { return obj_child_count(network_list()) == 5; }, 2000));
  const char crafted[] = "Cafe\nSTA_KEY=injected1\nWIFI_MODE=ap";
  network_list_add(reinterpret_cast<const uint8_t*>(crafted), sizeof crafted, 1);
  ASSERT_EQ(obj_child_count(network_list()), 6);
  const std::string ssid_before = text_of(network_station_ssid());
  lay_out();
  ASSERT_NO_FATAL_FAILURE(click(box_cast(obj_child(network_list(), 5))));
  ASSERT_NO_FATAL_FAILURE(type_into(network_field(NET_POPUP_KEY), "joinkey9x"));
  size_t mark = sim_mark();
  ASSERT_NO_FATAL_FAILURE(click(network_button(NET_CONFIRM)));
  EXPECT_FALSE(shown(network_popup()));
  session.run_for(300);
  EXPECT_EQ(config_sets_received(session.sim().output(), mark), 0);
  EXPECT_EQ(text_of(network_station_ssid()), ssid_before);

  // A real network: sent, and the key is gone from the popup afterwards.
  ASSERT_NO_FATAL_FAILURE(click(network_button(NET_WIFI_STATUS)));
  ASSERT_TRUE(session.wait_until([] { return obj_child_count(network_list()) == 5; }, 2000));
  Box* studio = network_row("Studio");
  ASSERT_TRUE(studio);
  ASSERT_NO_FATAL_FAILURE(click(studio));
  ASSERT_NO_FATAL_FAILURE(type_into(network_field(NET_POPUP_KEY), "joinkey9x"));
  EXPECT_EQ(text_of(network_field(NET_POPUP_KEY)), "●●●●●●●●●");
  mark = sim_mark();
  ASSERT_NO_FATAL_FAILURE(click(network_button(NET_CONFIRM)));
  ASSERT_TRUE(session.wait_until([] { return network_message() != nullptr; }, 2000));
  EXPECT_EQ(config_sets_received(session.sim().output(), mark), 1);
  EXPECT_EQ(text_of(network_station_ssid()), "Studio");
  session.advance(2100);
  EXPECT_EQ(text_of(network_field(NET_POPUP_KEY)), "");
  ASSERT_NO_FATAL_FAILURE(click(network_button(NET_WIFI_STATUS)));
  ASSERT_NO_FATAL_FAILURE(click(network_field(NET_POPUP_KEY)));
  ASSERT_TRUE(text_entry_typing());
  EXPECT_TRUE(text_box_widget()->text().isEmpty()) << "the entry starts without the old key";
  QTest::keyClick(text_box_widget(), Qt::Key_Escape);
  session.step();
}

}  // namespace
