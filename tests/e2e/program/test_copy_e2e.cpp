// The copy sub-page with the whole program against the stand-in, by real clicks: input 1
// to inputs 2 and 3 (116 writes, "复制完成！" only once the device acknowledged them all),
// bus AUX5/6 to AUX1 (slot 13 not taken from the stereo bus), ticking only the source;
// a device falling silent during a copy (a red failure, never "复制完成！").
// Pictures: copy, copy_failed, copy_en.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "core/link/connection.h"
#include "core/link/protocol.h"
#include "core/model/param_ids.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "core/tools/channel_copy.h"
#include "e2e/program/program_test.h"
#include "ui/pages/settings/copy.h"
#include "ui/pages/settings/setting.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/dropdown.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"

namespace {

enum MenuRow { ROW_MODES, ROW_COPY };

std::string text_of(const Box* b) { return b ? b->text().toStdString() : std::string(); }

class CopyE2eTest : public ProgramTest {
 protected:
  void start_live(const char* language = "zh-cn") {
    ProgramOptions options;
    options.language = language;
    options.sim_args = {"--log"};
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
  void open_copy() {
    ASSERT_NO_FATAL_FAILURE(click(top_bar_button(top_bar(), TOP_BAR_SETTINGS)));
    ASSERT_NO_FATAL_FAILURE(click(settings_menu_row(ROW_COPY)));
    ASSERT_EQ(page_container_current_id(settings_container()), PAGE_SET_COPY);
  }
  // Ids of the parameter-set pairs the logging stand-in received after `from`.
  std::multiset<int> received_sets(size_t from) {
    std::multiset<int> ids;
    std::istringstream lines(session.sim().output().substr(from));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("R ", 0) != 0) continue;
      std::istringstream words(line);
      std::string dir, transport, peer, hex;
      if (!(words >> dir >> transport >> peer >> hex) || hex.size() < 6) continue;
      auto byte = [&](size_t i) { return std::stoi(hex.substr(2 * i, 2), nullptr, 16); };
      if (byte(0) != 0x80 || byte(2) != CMD_PARAM_SET) continue;
      const size_t n = hex.size() / 2;
      for (size_t p = 3; p + 3 < n - 2; p += 4) ids.insert(byte(p) << 8 | byte(p + 1));
    }
    return ids;
  }
};

TEST_F(CopyE2eTest, InputOneToTwoAndThreeDoneOnlyAfterEveryAcknowledgement) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_TRUE(sim_push(input_param(0, 8), 777));
  ASSERT_TRUE(sim_push(input_param(0, 30), 5));
  ASSERT_TRUE(session.wait_until([] { return param_get(input_param(0, 30)) == 5; }, 2000));
  ASSERT_NO_FATAL_FAILURE(open_copy());
  EXPECT_EQ(copy_source(COPY_INPUTS)->selected(), 0);
  EXPECT_EQ(copy_source(COPY_INPUTS)->option_count(), 8);

  // Only the source ticked: nothing.
  ASSERT_NO_FATAL_FAILURE(click(copy_target(COPY_INPUTS, 0)));
  ASSERT_NO_FATAL_FAILURE(click(copy_button(COPY_INPUTS)));
  EXPECT_FALSE(copy_in_progress);
  EXPECT_EQ(text_of(copy_status(COPY_INPUTS)), "");

  ASSERT_NO_FATAL_FAILURE(click(copy_target(COPY_INPUTS, 1)));
  ASSERT_NO_FATAL_FAILURE(click(copy_target(COPY_INPUTS, 2)));
  const size_t from = session.sim().output().size();
  bool done_too_early = false;
  session.after_step = [&] {
    done_too_early |= text_of(copy_status(COPY_INPUTS)) == "复制完成！" && write_queue.not_empty;
  };
  ASSERT_NO_FATAL_FAILURE(click(copy_button(COPY_INPUTS)));
  EXPECT_EQ(text_of(copy_status(COPY_INPUTS)), "正在复制...");
  EXPECT_TRUE(session.shot("copy"));
  ASSERT_TRUE(session.wait_until([] { return text_of(copy_status(COPY_INPUTS)) == "复制完成！"; }, 5000));
  session.after_step = nullptr;
  EXPECT_FALSE(done_too_early);
  const std::multiset<int> ids = received_sets(from);
  int copied = 0;
  for (int t : {1, 2})
    for (int slot = 0; slot < INPUT_SLOTS; ++slot) copied += ids.count(input_param(t, slot)) > 0;
  EXPECT_EQ(copied, 116);
  EXPECT_EQ(sim_get(input_param(2, 8)), 777);
  EXPECT_EQ(sim_get(input_param(1, 30)), 5);
  // Cleared a second later.
  ASSERT_TRUE(session.wait_until([] { return text_of(copy_status(COPY_INPUTS)).empty(); }, 3000));
}

TEST_F(CopyE2eTest, StereoBusToAux1DoesNotTakeItsSlot13) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_TRUE(sim_push(output_param(4, 12), 40));
  ASSERT_TRUE(sim_push(output_param(4, 13), 90));
  ASSERT_TRUE(sim_push(output_param(4, 5), 12));
  ASSERT_TRUE(session.wait_until([] { return param_get(output_param(4, 5)) == 12; }, 2000));
  ASSERT_NO_FATAL_FAILURE(open_copy());
  // Source AUX5/6 through its list.
  ASSERT_NO_FATAL_FAILURE(click(copy_source(COPY_OUTPUTS)));
  ASSERT_TRUE(copy_source(COPY_OUTPUTS)->is_open());
  ASSERT_NO_FATAL_FAILURE(click(obj_child(copy_source(COPY_OUTPUTS)->list(), 4)));
  EXPECT_EQ(copy_source(COPY_OUTPUTS)->selected(), 4);
  ASSERT_NO_FATAL_FAILURE(click(copy_target(COPY_OUTPUTS, 0)));
  ASSERT_NO_FATAL_FAILURE(click(copy_button(COPY_OUTPUTS)));
  ASSERT_TRUE(session.wait_until([] { return text_of(copy_status(COPY_OUTPUTS)) == "复制完成！"; }, 5000));
  EXPECT_EQ(sim_get(output_param(0, 5)), 12);
  EXPECT_EQ(sim_get(output_param(0, 12)), 40);
  // Slot 13 is not the stereo bus's (a mono bus keeps its two sends equal).
  EXPECT_NE(sim_get(output_param(0, 13)), 90);
}

TEST_F(CopyE2eTest, ASilenceDuringACopyEndsInFailureAndTheNextCopyWorks) {
  ASSERT_NO_FATAL_FAILURE(start_live());
  ASSERT_TRUE(sim_push(input_param(0, 8), 640));
  ASSERT_TRUE(session.wait_until([] { return param_get(input_param(0, 8)) == 640; }, 2000));
  ASSERT_NO_FATAL_FAILURE(open_copy());
  ASSERT_NO_FATAL_FAILURE(click(copy_target(COPY_INPUTS, 3)));
  ASSERT_TRUE(session.sim_command("silent on"));
  // The writes go unanswered and wait parked; the link is lost after 5.1 s and they
  // will be forgotten. Nothing was acknowledged, so nothing may read as done.
  bool done_seen = false;
  session.after_step = [&] { done_seen |= text_of(copy_status(COPY_INPUTS)) == "复制完成！"; };
  ASSERT_NO_FATAL_FAILURE(click(copy_button(COPY_INPUTS)));
  EXPECT_EQ(text_of(copy_status(COPY_INPUTS)), "正在复制...");
  ASSERT_TRUE(session.wait_until([] { return text_of(copy_status(COPY_INPUTS)) == "复制失败！"; }, 10000));
  EXPECT_FALSE(done_seen);
  EXPECT_FALSE(link_online);
  EXPECT_EQ(copy_status(COPY_INPUTS)->style_prop(STYLE_TEXT_COLOR), 0xF800);
  EXPECT_FALSE(copy_in_progress);
  EXPECT_TRUE(session.shot("copy_failed"));
  session.after_step = nullptr;
  EXPECT_NE(sim_get(input_param(3, 8)), 640);

  // The device is back: the page copies again, and this time to the end.
  const size_t overlay_before = overlay_events.size();
  ASSERT_TRUE(session.sim_command("silent off"));
  // Online again once the full read that follows has ended (the loading overlay came and went).
  ASSERT_TRUE(session.wait_until(
      [&] { return overlay_events.size() >= overlay_before + 2 && !overlay_events.back().shown; }, 10000));
  ASSERT_TRUE(session.wait_until([] { return text_of(copy_status(COPY_INPUTS)).empty(); }, 3000));
  ASSERT_NO_FATAL_FAILURE(click(copy_button(COPY_INPUTS)));
  ASSERT_TRUE(session.wait_until([] { return text_of(copy_status(COPY_INPUTS)) == "复制完成！"; }, 5000));
  EXPECT_NE(copy_status(COPY_INPUTS)->style_prop(STYLE_TEXT_COLOR), 0xF800);
  EXPECT_EQ(sim_get(input_param(3, 8)), 640);
}

TEST_F(CopyE2eTest, EnglishPicture) {
  ASSERT_NO_FATAL_FAILURE(start_live("en"));
  ASSERT_NO_FATAL_FAILURE(open_copy());
  EXPECT_EQ(text_of(copy_button(COPY_INPUTS)), "Copy");
  EXPECT_TRUE(session.shot("copy_en"));
}

}  // namespace
