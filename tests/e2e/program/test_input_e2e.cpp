// The input channel page with the whole program against the stand-in, by real clicks:
// opened from the overview, stepped by "+", the arrow column and typed values, EQ points
// dragged, reset, P marks by long presses, pushes reaching the graph, the stereo-left
// channel editing its partner's main-right send, the way back, and the gate/limiter
// popup. Pictures: input.png, input_stereo.png, input_en.png, charts.png, charts_gate_off.png.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/defaults.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/value_convert.h"
#include "core/model/value_format.h"
#include "core/model/value_parse.h"
#include "core/model/value_step.h"
#include "core/view/eq_response.h"
#include "e2e/program/processing_test.h"
#include "ui/pages/mixing/charts.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/pages/mixing/input.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/text_box.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/dynamics_graph.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/gate_graph.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/text_entry.h"
#include "ui/widgets/value_box.h"

namespace {

class InputE2eTest : public ProcessingE2eTest {
 protected:
  InputE2eTest() : ProcessingE2eTest(KIND_INPUT) {}
  const InputParts& p() { return *input_parts(); }
};

TEST_F(InputE2eTest, PreampByPlusArrowDragAndTypingReachesTheStandIn) {
  ASSERT_NO_FATAL_FAILURE(start({.sim_args = {"--log"}}));
  ASSERT_NO_FATAL_FAILURE(connect_live());
  const int c = 2;  // "通道3"
  ASSERT_NO_FATAL_FAILURE(open_from_overview(c));
  const ParamId gain = input_param(c, 4);
  const int type = param_type(gain);

  session.click(p().preamp);
  session.step();
  ASSERT_EQ(input_selected_param(), gain);
  ASSERT_TRUE(edit_icon() && !edit_icon()->isHidden());

  // "+" three times: the next three detents, each one sent and acknowledged.
  std::vector<int> detents;
  uint16_t v = param_get(gain);
  for (int i = 0; i < 3; ++i) detents.push_back(v = step_value(type, v, +1, 0, 0));
  size_t log_from = session.sim().output().size();
  for (int i = 0; i < 3; ++i) {
    session.click(p().column->plus);
    session.run_for(120);
  }
  expect_acknowledged(gain);
  EXPECT_EQ(sim_get(gain), detents.back());
  EXPECT_EQ(values_sent_for(session.sim().output().substr(log_from), gain), detents);
  EXPECT_EQ(std::string(p().preamp->state.value), std::string(format_param(gain)));

  // The arrow column dragged up by three times the sensitivity: three more steps.
  const int sens = std::max(1, p().column->sensitivity);
  uint16_t three = param_get(gain);
  for (int i = 0; i < 3; ++i) three = step_value(type, three, +1, 0, 0);
  const QPoint from = session.centre(p().column->arrows);
  drag(from, from - QPoint(0, 3 * sens), 3 * sens);
  expect_acknowledged(gain);
  EXPECT_EQ(sim_get(gain), three);

  // The edit icon, typed text, Enter: the parsed value reaches the stand-in.
  const uint16_t typed = parse_value("12", gain, 0);
  ASSERT_NE(typed, param_get(gain));
  session.click(edit_icon());
  session.step();
  ASSERT_TRUE(text_entry_typing());
  QLineEdit* edit = text_box_widget();
  ASSERT_TRUE(edit);
  edit->selectAll();
  QTest::keyClicks(edit, "12");
  QTest::keyClick(edit, Qt::Key_Return);
  session.step();
  EXPECT_FALSE(text_entry_typing());
  EXPECT_EQ(param_get(gain), typed);
  expect_acknowledged(gain);
  EXPECT_EQ(std::string(p().preamp->state.value), std::string(format_param(gain)));

  // The mouse wheel turns the panel encoder: a notch away from the operator is one step up.
  const uint16_t wheel_next = step_value(type, param_get(gain), +1, 0, 0);
  wheel_up(p().preamp);
  EXPECT_EQ(param_get(gain), wheel_next);
  expect_acknowledged(gain);

  // The back image returns to the fader layer, keeping its layer.
  session.click(p().back);
  session.step();
  EXPECT_EQ(page_current_id(), PAGE_HOME_LAYER);
  EXPECT_FALSE(input_meters_running());
}

TEST_F(InputE2eTest, EqDragResetAndPushes) {
  ASSERT_NO_FATAL_FAILURE(start());
  const int c = 4;
  // A shaped channel held by the stand-in before connecting.
  ASSERT_TRUE(sim_push(input_param(c, 40), display_to_raw(21, 6.0)));
  ASSERT_TRUE(sim_push(input_param(c, 47), display_to_raw(20, 2500)));
  ASSERT_TRUE(sim_push(input_param(c, 48), display_to_raw(21, -7.5)));
  ASSERT_TRUE(sim_push(input_param(c, 35), display_to_raw(18, 80)));
  ASSERT_TRUE(sim_push(input_param(c, 9), display_to_raw(15, -6.0) | 0x8000));
  ASSERT_TRUE(sim_push(input_param(c, 21), display_to_raw(15, -12.0)));
  ASSERT_TRUE(sim_push(input_param(c, 4), display_to_raw(3, 18)));
  ASSERT_NO_FATAL_FAILURE(open_live(c));
  EXPECT_NEAR(eq_point_gain(eq_graph_band(p().graph, 2)), -7.5, 0.05);
  EXPECT_TRUE(p().sends[0]->state.p_mark);
  session.run_for(400);  // meters
  EXPECT_TRUE(session.shot("input"));

  // A push of band 2's gain moves its point and its box text.
  const ParamId band2_gain = input_param(c, 44);
  ASSERT_TRUE(sim_push(band2_gain, display_to_raw(21, 4.5)));
  EXPECT_TRUE(session.wait_until([&] { return std::abs(eq_point_gain(eq_graph_band(p().graph, 1)) - 4.5) < 0.05; },
                                 2000));
  EXPECT_EQ(std::string(p().bands[3]->state.rows[1]), std::string(format_param(band2_gain)));

  // Dragging band 4's point writes its frequency and gain.
  EqPoint* band4 = expect_band_drag_raises_gain(3, QPoint(-30, -25), input_param(c, 51), input_param(c, 52));
  EXPECT_EQ(sim_get(input_param(c, 52)), display_to_raw(21, eq_point_gain(band4)));
  EXPECT_EQ(selection_group_selected(p().group), p().bands[5]);

  // "复位": the 26 EQ values from slot 32 return to their defaults on the stand-in.
  session.click(p().reset);
  session.step();
  for (int slot = 32; slot <= 57; ++slot) {
    const ParamId id = input_param(c, slot);
    EXPECT_EQ(param_get(id), default_value(id)) << slot;
  }
  EXPECT_TRUE(session.wait_until([&] { return !queue_has(write_queue, input_param(c, 57)); }, 3000));
  session.run_for(300);
  for (int slot = 32; slot <= 57; ++slot) EXPECT_EQ(sim_get(input_param(c, slot)), default_value(input_param(c, slot))) << slot;
  EXPECT_NEAR(eq_point_gain(eq_graph_band(p().graph, 2)), 0.0, 0.05);
}

TEST_F(InputE2eTest, LongPressesAndTheStereoLeftChannel) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(open_live(0));
  // An aux send and an effect send flip bit 15; a main send stays.
  for (int i : {1, 6, 8}) {
    const ParamId id = input_param(0, INPUT_SEND_SLOTS[i]);
    const uint16_t before = param_get(id);
    long_press(p().sends[i]);
    const uint16_t expect = i == 8 ? before : static_cast<uint16_t>(before ^ 0x8000);
    EXPECT_EQ(param_get(id), expect) << i;
    EXPECT_EQ(p().sends[i]->state.p_mark, (expect & 0x8000) != 0) << i;
    session.run_for(300);
    EXPECT_EQ(sim_get(id), expect) << i;
  }

  // Channel 9/10 (stereo-left 8): two bars, no "+48V", no preamp box; its main-right box
  // edits channel 10's slot 18.
  session.click(top_bar_button(top_bar(), TOP_BAR_HOME));
  session.step();
  ASSERT_NO_FATAL_FAILURE(open_from_overview(8));
  EXPECT_TRUE(p().strip->meters[1] != nullptr && !p().strip->meters[1]->isHidden());
  EXPECT_TRUE(obj_hidden(p().preamp));
  EXPECT_FALSE(p().strip->phantom_button->clickable());
  ASSERT_TRUE(sim_push(input_param(9, 18), display_to_raw(15, -10.0)));
  EXPECT_TRUE(session.wait_until(
      [&] { return std::string(p().sends[9]->state.value) == format_param(input_param(9, 18)); }, 2000));
  const uint16_t own = param_get(input_param(8, 18));
  session.click(p().sends[9]);
  session.step();
  EXPECT_EQ(input_selected_param(), input_param(9, 18));
  const uint16_t next = step_value(param_type(input_param(9, 18)), param_get(input_param(9, 18)), +1, 0, 0);
  session.click(p().column->plus);
  session.run_for(300);
  EXPECT_EQ(sim_get(input_param(9, 18)), next);
  EXPECT_EQ(param_get(input_param(8, 18)), own);
  session.run_for(300);  // meters
  EXPECT_TRUE(session.shot("input_stereo"));
}

TEST_F(InputE2eTest, PageInEnglish) {
  ASSERT_NO_FATAL_FAILURE(start({.language = "en"}));
  ASSERT_TRUE(sim_push(input_param(1, 40), display_to_raw(21, -5.0)));
  ASSERT_TRUE(sim_push(input_param(1, 10), display_to_raw(15, -3.0)));
  ASSERT_NO_FATAL_FAILURE(open_live(1));
  EXPECT_EQ(std::string(p().preamp->state.title), "GAIN");
  EXPECT_EQ(std::string(p().sends[9]->state.title), "MAIN(R)");
  expect_english_page("input_en");
}

TEST_F(InputE2eTest, GateAndLimiterPopup) {
  ASSERT_NO_FATAL_FAILURE(start({.sim_args = {"--log"}}));
  const int c = 3;
  ASSERT_TRUE(sim_push(input_param(c, 2), 1));   // gate on
  ASSERT_TRUE(sim_push(input_param(c, 25), 1));  // limiter on
  ASSERT_TRUE(sim_push(input_param(c, 3), display_to_raw(4, -50)));
  ASSERT_TRUE(sim_push(input_param(c, 29), display_to_raw(9, -24)));
  ASSERT_TRUE(sim_push(input_param(c, 26), display_to_raw(11, 4.0)));
  ASSERT_NO_FATAL_FAILURE(open_live(c));
  ASSERT_NO_FATAL_FAILURE(open_popup());
  ASSERT_TRUE(charts_parts());
  const ChartsParts& cp = *charts_parts();
  EXPECT_TRUE(cp.gate_switch->checked());
  EXPECT_TRUE(cp.limiter_switch->checked());
  EXPECT_NEAR(dynamics_graph_ratio(cp.curve), 4.0, 0.05);
  EXPECT_TRUE(session.shot("charts"));

  // The limiter curve: T drags the threshold, R the ratio; both reach the stand-in.
  const ParamId threshold = input_param(c, 29), ratio = input_param(c, 26);
  const double threshold_before = dynamics_graph_threshold(cp.curve);
  QPoint t = obj_coords(cp.curve).topLeft() + QPoint(cp.curve->corners.p1.x, cp.curve->corners.p1.y);
  drag(t, t + QPoint(-30, 0), 4);
  EXPECT_LT(dynamics_graph_threshold(cp.curve), threshold_before);
  expect_acknowledged(threshold);
  EXPECT_EQ(sim_get(threshold), display_to_raw(9, dynamics_graph_threshold(cp.curve)));
  lay_out();
  const QPoint r = obj_coords(cp.curve).topLeft() + QPoint(cp.curve->corners.p2.x, cp.curve->corners.p2.y);
  drag(r, r + QPoint(0, -40), 4);
  expect_acknowledged(ratio);
  EXPECT_EQ(sim_get(ratio), display_to_raw(11, dynamics_graph_ratio(cp.curve)));

  // "+" on "比例" lowers the stored ratio.
  ASSERT_NO_FATAL_FAILURE(expect_plus_lowers_ratio(cp.boxes[2], cp.column, charts_selected_param, ratio));

  // Gate off: written, the graph dims, and a drag on it changes nothing.
  session.click(cp.gate_switch);
  session.run_for(300);
  EXPECT_EQ(sim_get(input_param(c, 2)), 0);
  EXPECT_FALSE(cp.gate->active);
  const uint16_t gate_threshold = param_get(input_param(c, 3));
  const QPoint d = obj_coords(cp.gate).topLeft() + QPoint(cp.gate->points.p[1].x, cp.gate->points.p[1].y);
  drag(d, d + QPoint(0, -40), 4);
  EXPECT_EQ(param_get(input_param(c, 3)), gate_threshold);
  session.run_for(200);
  EXPECT_TRUE(session.shot("charts_gate_off"));

  // The close button hides the popup; the input page stays.
  expect_popup_closes(cp.close);
}

}  // namespace
