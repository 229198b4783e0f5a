// The modes sub-page with the whole program against the stand-in, by real clicks: save
// into a mode and recall it (values back on the overview), the progress box and the
// failure of a silent device, renaming a mode, the current mode pushed by the device;
// scene files: export and import round trip, refused files, a device falling silent in
// the middle of an export, an export into a place that cannot be written, a chosen device
// that went quiet (the transfer fails; the Demo path is not taken); mode keys refused
// while a request is pending or a transfer runs. The file
// dialogs are answered through TAVRO8_SCENE_FILE. Pictures: modes (with the progress
// box), modes_en.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/base/clock.h"
#include "core/link/mode_ops.h"
#include "core/link/panel.h"
#include "core/model/names.h"
#include "core/model/param_ids.h"
#include "core/model/param_store.h"
#include "core/model/strips.h"
#include "core/model/value_convert.h"
#include "core/text/translate.h"
#include "core/tools/scene_file.h"
#include "core/tools/scene_io.h"
#include "core/tools/mode_progress.h"
#include "core/tools/scene_job.h"
#include "core/view/mixer_strips.h"
#include "e2e/program/program_test.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/settings/modes.h"
#include "ui/pages/settings/setting.h"
#include "core/link/connection.h"
#include "ui/shell/busy_overlay.h"
#include "ui/shell/device_list.h"
#include "ui/shell/page.h"
#include "ui/shell/toast.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/text_box.h"
#include "ui/widgets/text_entry.h"

namespace {

constexpr int FADER_TYPE_CODE = 14;
constexpr uint16_t GREEN = 0x07E0;
constexpr uint16_t RED = 0xF800;

std::string text_of(const Box* b) { return b ? b->text().toStdString() : std::string(); }
bool shown(const QWidget* w) { return w && w->isVisible(); }

class ModesE2eTest : public ProgramTest {
 protected:
  void start_live(const char* language = "zh-cn") {
    ProgramOptions options;
    options.language = language;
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

  void open_modes() {
    ASSERT_NO_FATAL_FAILURE(click(top_bar_button(top_bar(), TOP_BAR_SETTINGS)));
    ASSERT_EQ(page_current_id(), PAGE_SETTING);
    ASSERT_EQ(page_container_current_id(settings_container()), PAGE_SET_MODE);
    ASSERT_TRUE(modes_button(1));
  }

  // Clicks mode n, then the action, once no toast covers the middle of the screen (as an
  // operator waits for a message to go).
  void act(int n, int action) {
    ASSERT_TRUE(session.wait_until([] { return !shown(toast_label()); }, 5000));
    ASSERT_NO_FATAL_FAILURE(click(modes_button(n)));
    ASSERT_TRUE(modes_button(n)->checked());
    ASSERT_NO_FATAL_FAILURE(click(modes_action(action)));
  }

  bool wait_toast(const char* key, uint16_t color, int ms = 3000) {
    return session.wait_until(
        [&] {
          Box* t = toast_label();
          return t && shown(t) && text_of(t) == tr(key) && t->style_prop(STYLE_TEXT_COLOR) == color;
        },
        ms);
  }

  // The rest of the stand-in's answer line that starts with `key`, "" when none.
  std::string sim_answer(const std::string& command, const std::string& key) {
    const size_t from = session.sim().output().size();
    if (!session.sim_command(command)) return "";
    const std::string& out = session.sim().output();
    for (size_t at = out.find(key, from); at != std::string::npos; at = out.find(key, at + 1)) {
      if (at != 0 && out[at - 1] != '\n') continue;
      const size_t end = out.find('\n', at);
      return out.substr(at + key.size(), end - at - key.size());
    }
    return "";
  }
  long sim_mode_value(int n, ParamId id) {
    const std::string v = sim_answer("mode " + std::to_string(n) + " " + std::to_string(id),
                                     "modevalue " + std::to_string(n) + " " + std::to_string(id) + " ");
    return v.empty() ? -1 : std::strtol(v.c_str(), nullptr, 10);
  }
  std::string sim_mode_name(int n) {
    return sim_answer("mode " + std::to_string(n), "modename " + std::to_string(n) + " ");
  }
  std::string sim_mode_text(int n, int k) {
    return sim_answer("mode " + std::to_string(n) + " text " + std::to_string(k),
                      "modetext " + std::to_string(n) + " " + std::to_string(k) + " ");
  }

  // The dialogs deliver this path (relative to the program's scratch folder).
  void choose_file(const std::string& path) { setenv("TAVRO8_SCENE_FILE", path.c_str(), 1); }
  void TearDown() override {
    unsetenv("TAVRO8_SCENE_FILE");
    ProgramTest::TearDown();
  }

  // The toast's text starts with that of `key`.
  bool wait_toast_prefix(const char* key, uint16_t color, int ms) {
    return session.wait_until(
        [&] {
          Box* t = toast_label();
          return t && shown(t) && text_of(t).rfind(tr(key), 0) == 0 && t->style_prop(STYLE_TEXT_COLOR) == color;
        },
        ms);
  }
};

uint16_t raw_db(double db) { return display_to_raw(FADER_TYPE_CODE, db); }

TEST_F(ModesE2eTest, SaveIntoAModeThenRecallItBringsItsValuesBack) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  const ParamId fader = strip_fader_param(KIND_INPUT, 2);
  ASSERT_TRUE(sim_push(fader, raw_db(-6.0)));
  ASSERT_TRUE(session.wait_until([&] { return param_get(fader) == raw_db(-6.0); }, 2000));
  ASSERT_NO_FATAL_FAILURE(open_modes());

  // Save into mode 3: the stand-in stores the live state there.
  ASSERT_NO_FATAL_FAILURE(act(3, MODES_SAVE));
  ASSERT_TRUE(wait_toast("保存成功!", GREEN));
  EXPECT_EQ(sim_mode_value(3, fader), raw_db(-6.0));
  // Save into mode 5 with another value.
  ASSERT_TRUE(sim_push(fader, raw_db(-12.0)));
  ASSERT_TRUE(session.wait_until([&] { return param_get(fader) == raw_db(-12.0); }, 2000));
  ASSERT_NO_FATAL_FAILURE(act(5, MODES_SAVE));
  ASSERT_TRUE(wait_toast("保存成功!", GREEN));
  EXPECT_EQ(sim_mode_value(5, fader), raw_db(-12.0));
  EXPECT_EQ(sim_mode_value(3, fader), raw_db(-6.0));

  // The live value moves on; recalling mode 3 brings its value back. The device answers
  // at once, so the progress box never shows.
  ASSERT_TRUE(sim_push(fader, raw_db(-20.0)));
  ASSERT_TRUE(session.wait_until([&] { return param_get(fader) == raw_db(-20.0); }, 2000));
  bool box_seen = false;
  session.after_step = [&] { box_seen |= busy_overlay_visible(); };
  ASSERT_NO_FATAL_FAILURE(act(3, MODES_RECALL));
  ASSERT_TRUE(wait_toast("调用成功!", GREEN));
  ASSERT_TRUE(session.wait_until([&] { return param_get(fader) == raw_db(-6.0); }, 3000));
  session.after_step = nullptr;
  EXPECT_FALSE(box_seen);
  EXPECT_EQ(text_of(modes_title()), "当前模式: 3");
  EXPECT_TRUE(modes_button(3)->checked());

  // On the overview.
  ASSERT_NO_FATAL_FAILURE(click(top_bar_button(top_bar(), TOP_BAR_HOME)));
  ASSERT_EQ(page_current_id(), PAGE_HOME);
  lay_out();
  EXPECT_EQ(text_of(home_strip(KIND_INPUT, 2)->level), "-6.0\ndB");
}

TEST_F(ModesE2eTest, SilentDeviceShowsProgressThenFailureAndASecondPressStartsNothing) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_NO_FATAL_FAILURE(open_modes());
  ASSERT_TRUE(session.sim_command("silent on"));
  ASSERT_NO_FATAL_FAILURE(act(4, MODES_RECALL));
  // A second press before the box shows starts nothing.
  ASSERT_NO_FATAL_FAILURE(click(modes_action(MODES_SAVE)));
  EXPECT_EQ(save_pending, 0);
  EXPECT_EQ(recall_pending, 4);
  ASSERT_TRUE(session.wait_until([] { return busy_overlay_visible(); }, 1000));
  EXPECT_EQ(text_of(busy_overlay_label()), "调用模式4...");
  EXPECT_TRUE(session.shot("modes"));
  // The box takes every press while it is up.
  ASSERT_NO_FATAL_FAILURE(click(modes_button(6)));
  EXPECT_FALSE(modes_button(6)->checked());
  ASSERT_TRUE(session.wait_until(
      [] {
        Box* l = busy_overlay_label();
        return l && text_of(l) == "调用失败!" && l->style_prop(STYLE_TEXT_COLOR) == RED;
      },
      7000));
  ASSERT_TRUE(session.wait_until([] { return !busy_overlay_visible(); }, 2000));
  EXPECT_EQ(text_of(busy_overlay_label()), "");
  ASSERT_TRUE(session.sim_command("silent off"));
  // Mode 6 was never saved into: it still has the factory name.
  EXPECT_EQ(sim_mode_name(6), "Mode 6");
}

TEST_F(ModesE2eTest, RenameAndTheCurrentModePushedByTheDevice) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_NO_FATAL_FAILURE(open_modes());
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"Front Stage", "Front Stage"},
      // Longer than a name slot: its first 31 bytes.
      {"0123456789012345678901234567890123456789", "0123456789012345678901234567890"},
  };
  // Once the names were read after connecting.
  ASSERT_TRUE(session.wait_until([] { return !mode_name_read_queue.not_empty; }, 5000));
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(act(2, MODES_RENAME));
    ASSERT_TRUE(text_entry_typing());
    QTest::keyClick(text_box_widget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text_box_widget(), QString::fromUtf8(c.typed));
    QTest::keyClick(text_box_widget(), Qt::Key_Return);
    session.step();
    EXPECT_EQ(text_of(modes_button_name(2)), c.stored);
    ASSERT_TRUE(session.wait_until([&] { return sim_mode_name(2) == c.stored; }, 3000)) << sim_mode_name(2);
  }

  ASSERT_TRUE(sim_push(PARAM_MODE, 3));
  ASSERT_TRUE(session.wait_until([] { return text_of(modes_title()) == "当前模式: 3"; }, 3000));
  EXPECT_TRUE(modes_button(3)->checked());
  EXPECT_FALSE(modes_button(2)->checked());
}

TEST_F(ModesE2eTest, ExportModeOneThenImportItIntoModeSeven) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  // Mode 1 gets values, a strip name and a name of its own.
  const ParamId fader = strip_fader_param(KIND_INPUT, 0);
  const ParamId other = strip_fader_param(KIND_OUTPUT, 1);
  ASSERT_TRUE(sim_push(fader, raw_db(-9.0)));
  ASSERT_TRUE(sim_push(other, raw_db(3.5)));
  ASSERT_TRUE(session.wait_until([&] { return param_get(other) == raw_db(3.5); }, 2000));
  ASSERT_NO_FATAL_FAILURE(open_modes());
  ASSERT_NO_FATAL_FAILURE(act(1, MODES_SAVE));
  ASSERT_TRUE(wait_toast("保存成功!", GREEN));
  ASSERT_NO_FATAL_FAILURE(act(1, MODES_RENAME));
  QTest::keyClick(text_box_widget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(text_box_widget(), "Matinee \"1\"");
  QTest::keyClick(text_box_widget(), Qt::Key_Return);
  ASSERT_TRUE(session.wait_until([&] { return sim_mode_name(1) == "Matinee \"1\""; }, 3000));

  choose_file("show.scn");
  bool box_seen = false;
  session.after_step = [&] { box_seen |= busy_overlay_visible() && text_of(busy_overlay_label()) == "从场景1导出..."; };
  ASSERT_NO_FATAL_FAILURE(act(1, MODES_EXPORT));
  ASSERT_TRUE(wait_toast("导出成功!", GREEN, 10000));
  session.after_step = nullptr;
  EXPECT_TRUE(box_seen);
  EXPECT_FALSE(busy_overlay_visible());
  const SceneLoaded file = scene_file_read("show.scn");
  ASSERT_EQ(file.status, SCENE_IO_OK);
  auto exported = std::make_unique<SceneContents>();
  ASSERT_EQ(scene_document_parse(file.text.c_str(), exported.get()), SCENE_OK);
  EXPECT_STREQ(exported->name, "Matinee \"1\"");
  EXPECT_EQ(exported->values[fader], raw_db(-9.0));
  EXPECT_NE(file.text.find("\"num\":1,"), std::string::npos);

  box_seen = false;
  session.after_step = [&] { box_seen |= busy_overlay_visible() && text_of(busy_overlay_label()) == "导入到场景7..."; };
  ASSERT_NO_FATAL_FAILURE(act(7, MODES_IMPORT));
  ASSERT_TRUE(wait_toast("导入成功!", GREEN, 10000));
  session.after_step = nullptr;
  EXPECT_TRUE(box_seen);
  // The stand-in's mode 7 now equals mode 1; the page shows the names read again.
  EXPECT_EQ(sim_mode_name(7), "Matinee \"1\"");
  for (ParamId id : {ParamId(0), fader, other, ParamId(PARAM_LAST)}) EXPECT_EQ(sim_mode_value(7, id), sim_mode_value(1, id)) << id;
  EXPECT_EQ(sim_mode_value(7, fader), raw_db(-9.0));
  EXPECT_EQ(sim_mode_text(7, 0), sim_mode_text(1, 0));
  ASSERT_TRUE(session.wait_until([] { return text_of(modes_button_name(7)) == "Matinee \"1\""; }, 3000));
}

TEST_F(ModesE2eTest, AnExportFinishesWhileAnotherPageIsShown) {
  // The operator leaves the page (a panel page key works under the progress box) as the
  // transfer ends: the file is still written and its success shown at once, not when
  // the operator comes back.
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_NO_FATAL_FAILURE(open_modes());
  choose_file("away.scn");
  bool box_seen = false;
  session.after_step = [&] {
    box_seen |= busy_overlay_visible();
    if (box_seen && !busy_overlay_visible() && page_current_id() == PAGE_SETTING) page_open(PAGE_HOME, -1);
  };
  ASSERT_NO_FATAL_FAILURE(act(2, MODES_EXPORT));
  ASSERT_TRUE(session.wait_until([&] { return page_current_id() == PAGE_HOME; }, 10000));
  session.after_step = nullptr;
  EXPECT_TRUE(wait_toast("导出成功!", GREEN));
  EXPECT_EQ(page_current_id(), PAGE_HOME);
  EXPECT_EQ(scene_file_read("away.scn").status, SCENE_IO_OK);
}

TEST_F(ModesE2eTest, RefusedFilesSendNothing) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_NO_FATAL_FAILURE(open_modes());
  auto scene = std::make_unique<SceneContents>();
  std::memset(scene.get(), 0, sizeof(SceneContents));
  std::strcpy(scene->name, "Foreign");
  const std::string good = scene_document_build(2, *scene);
  std::string foreign = good;
  foreign.replace(foreign.find("0xE002"), 6, "0xE003");
  std::string edited = good;
  edited[edited.find("\"data\":\"") + 8 + 7] = '9';
  struct Case {
    const char* file;
    std::string text;
    const char* key;
  } cases[] = {
      {"foreign.scn", foreign, "不正确的设备码!"},
      {"edited.scn", edited, "导入失败!"},
      {"damaged.scn", good.substr(0, good.size() / 2), "不正确的场景模式文件!"},
  };
  bool job_seen = false;
  session.after_step = [&] { job_seen |= scene_job_running() || busy_overlay_visible(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(scene_file_write(c.file, c.text).status, SCENE_IO_OK);
    choose_file(c.file);
    ASSERT_NO_FATAL_FAILURE(act(9, MODES_IMPORT));
    EXPECT_TRUE(wait_toast(c.key, RED, 3000));
    toast_hide();
  }
  session.after_step = nullptr;
  EXPECT_FALSE(job_seen);
  EXPECT_EQ(sim_mode_name(9), "Mode 9");
}

TEST_F(ModesE2eTest, ExportFailsThreeSecondsAfterTheDeviceFallsSilent) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_NO_FATAL_FAILURE(open_modes());
  choose_file("never.scn");
  bool silenced = false;
  session.after_step = [&] {
    // After 30 chunks were read.
    if (!silenced && scene_job_running() && scene_job.index >= 30 * SCENE_CHUNK) {
      session.sim().command("silent on");
      silenced = true;
    }
  };
  ASSERT_NO_FATAL_FAILURE(act(1, MODES_EXPORT));
  ASSERT_TRUE(session.wait_until([&] { return silenced; }, 5000));
  const uint32_t silent_at = tick_ms();
  ASSERT_TRUE(wait_toast("导出失败!", RED, 6000));
  session.after_step = nullptr;
  const uint32_t waited = tick_ms() - silent_at;
  EXPECT_GE(waited, SCENE_SILENCE_MS - 100);
  EXPECT_FALSE(busy_overlay_visible());
  EXPECT_FALSE(std::filesystem::exists("never.scn"));
  ASSERT_TRUE(session.sim_command("silent off"));
}

TEST_F(ModesE2eTest, ExportIntoAPlaceThatCannotBeWrittenReportsIt) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_NO_FATAL_FAILURE(open_modes());
  std::filesystem::create_directory("shows");
  choose_file("shows");  // a folder
  ASSERT_NO_FATAL_FAILURE(act(1, MODES_EXPORT));
  ASSERT_TRUE(wait_toast_prefix("导出失败!", RED, 10000));
  EXPECT_NE(text_of(toast_label()).find("shows"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory("shows"));
}

TEST_F(ModesE2eTest, WithoutADeviceScenesAreTheProgramsOwnState) {
  ProgramOptions options;
  ASSERT_NO_FATAL_FAILURE(start(options));
  // "Demo": no device.
  ASSERT_TRUE(session.wait_until([] { return device_list_dialog() && device_list_dialog()->demo; }, 3000));
  ASSERT_NO_FATAL_FAILURE(click(device_list_dialog()->demo));
  ASSERT_FALSE(link_online);
  // No current mode known: nothing is selected, and an action asks for a mode.
  param_store[PARAM_MODE] = 0;
  ASSERT_NO_FATAL_FAILURE(open_modes());
  for (int n = 1; n <= 16; ++n) ASSERT_FALSE(modes_button(n)->checked()) << n;
  ASSERT_NO_FATAL_FAILURE(click(modes_action(MODES_RECALL)));
  EXPECT_TRUE(wait_toast("请选择一个场景模式!", 0xFFE0, 1000));
  EXPECT_EQ(recall_pending, 0);
  EXPECT_FALSE(text_entry_typing());
  const ParamId fader = strip_fader_param(KIND_INPUT, 4);

  // Export writes the program's own values and names.
  param_store[fader] = raw_db(-4.0);
  choose_file("home.scn");
  ASSERT_NO_FATAL_FAILURE(act(2, MODES_EXPORT));
  ASSERT_TRUE(wait_toast("导出成功!", GREEN, 5000));
  const SceneLoaded file = scene_file_read("home.scn");
  auto scene = std::make_unique<SceneContents>();
  ASSERT_EQ(scene_document_parse(file.text.c_str(), scene.get()), SCENE_OK);
  EXPECT_EQ(scene->values[fader], raw_db(-4.0));
  EXPECT_STREQ(scene->name, mode_name(2));

  // Import loads a prepared file into the program's own state, with the same checks.
  scene->values[fader] = raw_db(-15.0);
  std::strcpy(scene->texts[4], "Choir");
  std::strcpy(scene->name, "Sunday");
  ASSERT_EQ(scene_file_write("prepared.scn", scene_document_build(9, *scene)).status, SCENE_IO_OK);
  choose_file("prepared.scn");
  ASSERT_NO_FATAL_FAILURE(act(6, MODES_IMPORT));
  ASSERT_TRUE(wait_toast("导入成功!", GREEN, 5000));
  EXPECT_EQ(param_get(fader), raw_db(-15.0));
  EXPECT_STREQ(strip_name(4), "Choir");
  EXPECT_EQ(text_of(modes_button_name(6)), "Sunday");
  std::string foreign = scene_document_build(9, *scene);
  foreign.replace(foreign.find("0xE002"), 6, "0xE003");
  ASSERT_EQ(scene_file_write("foreign.scn", foreign).status, SCENE_IO_OK);
  choose_file("foreign.scn");
  ASSERT_NO_FATAL_FAILURE(act(6, MODES_IMPORT));
  EXPECT_TRUE(wait_toast("不正确的设备码!", RED, 3000));
}

TEST_F(ModesE2eTest, AChosenDeviceGoneQuietFailsTheTransferInsteadOfUsingTheProgramsState) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_NO_FATAL_FAILURE(open_modes());
  const ParamId fader = strip_fader_param(KIND_INPUT, 4);
  const uint16_t live = param_get(fader);
  ASSERT_TRUE(session.sim_command("silent on"));
  ASSERT_TRUE(session.wait_until([] { return !link_online; }, 8000));

  // Export asks the device, which does not answer: no file of the program's values.
  choose_file("quiet.scn");
  bool export_box = false;
  session.after_step = [&] { export_box |= text_of(busy_overlay_label()) == "从场景2导出..."; };
  ASSERT_NO_FATAL_FAILURE(act(2, MODES_EXPORT));
  ASSERT_TRUE(wait_toast("导出失败!", RED, 6000));
  session.after_step = nullptr;
  EXPECT_TRUE(export_box);
  EXPECT_FALSE(std::filesystem::exists("quiet.scn"));

  // Import goes to the device too, and fails; the program's own values stay as they were.
  auto scene = std::make_unique<SceneContents>();
  std::memset(scene.get(), 0, sizeof(SceneContents));
  scene->values[fader] = static_cast<uint16_t>(live == raw_db(-15.0) ? raw_db(-16.0) : raw_db(-15.0));
  std::strcpy(scene->name, "Sunday");
  ASSERT_EQ(scene_file_write("prepared.scn", scene_document_build(9, *scene)).status, SCENE_IO_OK);
  choose_file("prepared.scn");
  ASSERT_NO_FATAL_FAILURE(act(6, MODES_IMPORT));
  ASSERT_TRUE(wait_toast("导入失败!", RED, 6000));
  EXPECT_EQ(param_get(fader), live);
  EXPECT_NE(text_of(modes_button_name(6)), "Sunday");
  ASSERT_TRUE(session.sim_command("silent off"));
  EXPECT_EQ(sim_mode_name(6), "Mode 6");
}

TEST_F(ModesE2eTest, ModeKeysWaitForAPendingRequestAndARunningTransfer) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_NO_FATAL_FAILURE(open_modes());
  bool saved_toast = false;
  session.after_step = [&] { saved_toast |= shown(toast_label()) && text_of(toast_label()) == "保存成功!"; };

  // A save into mode 3 is still pending (its progress gave up before its last send). The
  // save key of mode 2 starts nothing: the device takes no second save, and the late
  // confirmation of mode 3 must not read as mode 2's.
  mode_save_request(3);
  panel_key(0x8001);
  EXPECT_FALSE(mode_operation_running());
  ASSERT_TRUE(session.wait_until([] { return save_pending == 0; }, 3000));
  session.run_for(500);
  EXPECT_FALSE(saved_toast);

  // Likewise a recall key while a recall is pending.
  mode_recall_request(4);
  panel_key(1);
  EXPECT_EQ(recall_pending, 4);
  EXPECT_FALSE(mode_operation_running());
  ASSERT_TRUE(session.wait_until([] { return param_get(PARAM_MODE) == 4 && dump_complete; }, 5000));
  session.after_step = nullptr;

  // And any mode key during a scene transfer.
  choose_file("keys.scn");
  bool pressed = false, started = false;
  session.after_step = [&] {
    if (!pressed && scene_job_running() && scene_job.index >= 10 * SCENE_CHUNK) {
      pressed = true;
      panel_key(0);
      panel_key(0x8000);
    }
    started |= mode_operation_running() || recall_pending != 0 || save_pending != 0;
  };
  ASSERT_NO_FATAL_FAILURE(act(1, MODES_EXPORT));
  ASSERT_TRUE(wait_toast("导出成功!", GREEN, 10000));
  session.after_step = nullptr;
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(started);
}

TEST_F(ModesE2eTest, EnglishPicture) {
  ASSERT_NO_FATAL_FAILURE(start_live("en"));
  ASSERT_NO_FATAL_FAILURE(open_modes());
  EXPECT_EQ(text_of(modes_action(MODES_RECALL)), "Call");
  EXPECT_TRUE(session.shot("modes_en"));
}

}  // namespace
