// The output bus page with the whole program against the stand-in, by real clicks:
// opened from the overview and the aux layer, the strip's colours and bars per bus, EQ
// drags, the scrolling band row and its arrows, "复位", the wheel on "延时", pushes reaching
// the graph, the monitor button, and the bus limiter popup.
// Pictures: output.png, output_main.png, output_en.png, outcomp.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/model/defaults.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/value_convert.h"
#include "core/model/value_format.h"
#include "core/model/value_step.h"
#include "core/view/eq_response.h"
#include "e2e/program/processing_test.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/pages/mixing/outcomp.h"
#include "ui/pages/mixing/output.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/scroll.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/dynamics_graph.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/value_box.h"

namespace {

class OutputE2eTest : public ProcessingE2eTest {
 protected:
  OutputE2eTest() : ProcessingE2eTest(KIND_OUTPUT) {}
  const OutputParts& p() { return *output_parts(); }

  void go_home() {
    session.click(top_bar_button(top_bar(), TOP_BAR_HOME));
    session.step();
    ASSERT_EQ(page_current_id(), PAGE_HOME);
  }
  bool shown(const QWidget* w) { return !obj_hidden(w); }
  void expect_strip(int bus, uint16_t colour, const char* knob, bool two_bars) {
    ChannelStrip* strip = p().strip;
    EXPECT_EQ(strip->name_button->style_prop(STYLE_BG_COLOR), colour) << bus;
    EXPECT_NE(strip->fader->knob_path.find(knob), std::string::npos) << bus;
    const bool second = strip->meters[1] != nullptr && !strip->meters[1]->isHidden();
    EXPECT_EQ(second, two_bars) << bus;
  }
};

TEST_F(OutputE2eTest, OpenedFromTheOverviewAndTheAuxLayerWithTheBusColours) {
  ASSERT_NO_FATAL_FAILURE(start({.sim_args = {"--log"}}));
  ASSERT_NO_FATAL_FAILURE(connect_live());

  // Aux 2 from its compact strip: blue, one bar; the back image returns to the fader layer.
  ASSERT_NO_FATAL_FAILURE(open_from_overview(1));
  expect_strip(1, 0x7458, "img_slider_blue", false);
  EXPECT_TRUE(output_meters_running());
  // "监听" is written as 1200, then 0.
  const ParamId monitor = output_param(1, 12);
  session.click(p().strip->solo_button);
  session.run_for(300);
  EXPECT_EQ(sim_get(monitor), 1200);
  session.click(p().strip->solo_button);
  session.run_for(300);
  EXPECT_EQ(sim_get(monitor), 0);
  session.click(p().back);
  session.step();
  EXPECT_EQ(page_current_id(), PAGE_HOME_LAYER);
  EXPECT_FALSE(output_meters_running());

  // The main bus from its compact strip: red, two bars.
  ASSERT_NO_FATAL_FAILURE(go_home());
  ASSERT_NO_FATAL_FAILURE(open_from_overview(8));
  expect_strip(8, 0xE002, "img_slider_red", true);
  EXPECT_EQ(std::string(p().strip->top_label->text().toUtf8().constData()),
            std::string(strip_display_name(KIND_OUTPUT, 8)));
  session.run_for(400);  // meters
  EXPECT_TRUE(session.shot("output_main"));

  // "进入" of the aux layer's strips: aux 5/6 is blue with two bars, aux 1 blue with one.
  for (int bus : {4, 0}) {
    session.click(top_bar_button(top_bar(), TOP_BAR_AUX));
    session.step();
    ASSERT_EQ(page_current_id(), PAGE_HOME_LAYER);
    ChannelStrip* strip = home_layer_strip(1, KIND_OUTPUT, bus);
    ASSERT_TRUE(strip);
    scroll_to_view(strip, false);
    lay_out();
    session.click(strip->enter_button);
    ASSERT_NO_FATAL_FAILURE(settle(bus));
    expect_strip(bus, 0x7458, "img_slider_blue", bus == 4);
  }
}

TEST_F(OutputE2eTest, EqDragBandRowResetWheelAndPushes) {
  ASSERT_NO_FATAL_FAILURE(start({.sim_args = {"--log"}}));
  const int b = 1;
  // A shaped EQ held by the stand-in before connecting.
  ASSERT_TRUE(sim_push(output_param(b, 22), display_to_raw(21, 5.0)));   // band 1 gain
  ASSERT_TRUE(sim_push(output_param(b, 30), display_to_raw(21, -6.0)));  // band 3 gain
  ASSERT_TRUE(sim_push(output_param(b, 37), display_to_raw(20, 2000)));  // band 5 frequency
  ASSERT_TRUE(sim_push(output_param(b, 38), display_to_raw(21, 7.5)));   // band 5 gain
  ASSERT_TRUE(sim_push(output_param(b, 17), display_to_raw(18, 60)));    // high-pass on
  ASSERT_TRUE(sim_push(output_param(b, 5), display_to_raw(32, 12)));     // delay
  ASSERT_NO_FATAL_FAILURE(open_live(b));
  EXPECT_NEAR(eq_point_gain(eq_graph_band(p().graph, 2)), -6.0, 0.05);
  EXPECT_NEAR(eq_point_frequency(eq_graph_band(p().graph, 4)), 2000, 1);
  EXPECT_EQ(std::string(p().bands[6]->state.rows[1]), std::string(format_param(output_param(b, 38))));
  session.run_for(400);  // meters
  EXPECT_TRUE(session.shot("output"));

  // The band row starts at its left end: only the right arrow; at its end only the left.
  EXPECT_GT(scroll_right(p().band_row), 0);
  EXPECT_FALSE(shown(p().arrows[0]));
  EXPECT_TRUE(shown(p().arrows[1]));
  session.click(p().arrows[1]);
  session.run_for(600);  // the animated scroll
  lay_out();
  EXPECT_LE(scroll_right(p().band_row), 0);
  EXPECT_TRUE(shown(p().arrows[0]));
  EXPECT_FALSE(shown(p().arrows[1]));
  session.click(p().arrows[0]);
  session.run_for(600);
  lay_out();
  EXPECT_TRUE(shown(p().arrows[1]));
  EXPECT_FALSE(shown(p().arrows[0]));

  // A push of band 2's Q moves its point and its box text.
  const ParamId band2_q = output_param(b, 27);
  ASSERT_TRUE(sim_push(band2_q, display_to_raw(22, 4.0)));
  EXPECT_TRUE(
      session.wait_until([&] { return std::abs(eq_point_q(eq_graph_band(p().graph, 1)) - 4.0) < 0.05; }, 2000));
  EXPECT_EQ(std::string(p().bands[3]->state.rows[2]), std::string(format_param(band2_q)));

  // Dragging band 3's point writes slots 29 and 30 and selects band box 3.
  EqPoint* band3 = expect_band_drag_raises_gain(2, QPoint(25, -30), output_param(b, 29), output_param(b, 30));
  EXPECT_EQ(sim_get(output_param(b, 30)), display_to_raw(21, eq_point_gain(band3)));
  EXPECT_EQ(selection_group_selected(p().group), p().bands[4]);
  EXPECT_EQ(output_selected_param(), output_param(b, 29));

  // The wheel (the panel encoder) steps the selected "延时" by one detent.
  session.click(p().delay);
  session.step();
  const ParamId delay = output_param(b, 5);
  ASSERT_EQ(output_selected_param(), delay);
  const uint16_t next = step_value(param_type(delay), param_get(delay), +1, 0, 0);
  wheel_up(p().delay);
  EXPECT_EQ(param_get(delay), next);
  expect_acknowledged(delay);
  EXPECT_EQ(std::string(p().delay->state.value), std::string(format_param(delay)));

  // "复位": exactly the 34 defaults of slots 14..47 reach the stand-in, nothing else.
  session.run_for(300);
  const size_t log_from = session.sim().output().size();
  session.click(p().reset);
  session.step();
  EXPECT_TRUE(session.wait_until([&] { return !queue_has(write_queue, output_param(b, 47)); }, 3000));
  session.run_for(300);
  std::map<int, int> sent;
  for (const auto& [id, value] : received_sets(session.sim().output().substr(log_from))) sent[id] = value;
  std::map<int, int> expected;
  for (int slot = 14; slot <= 47; ++slot) expected[output_param(b, slot)] = default_value(output_param(b, slot));
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(sim_get(delay), next);
  EXPECT_NEAR(eq_point_gain(eq_graph_band(p().graph, 2)), 0.0, 0.05);
}

TEST_F(OutputE2eTest, PageInEnglish) {
  ASSERT_NO_FATAL_FAILURE(start({.language = "en"}));
  ASSERT_TRUE(sim_push(output_param(2, 26), display_to_raw(21, -4.0)));
  ASSERT_NO_FATAL_FAILURE(open_live(2));
  expect_english_page("output_en");
}

TEST_F(OutputE2eTest, LimiterPopup) {
  ASSERT_NO_FATAL_FAILURE(start({.sim_args = {"--log"}}));
  const int b = 3;
  ASSERT_TRUE(sim_push(output_param(b, 10), display_to_raw(9, -20)));
  ASSERT_TRUE(sim_push(output_param(b, 7), display_to_raw(11, 4.0)));
  ASSERT_TRUE(sim_push(output_param(b, 6), 0));  // limiter off
  ASSERT_NO_FATAL_FAILURE(open_live(b));
  ASSERT_NO_FATAL_FAILURE(open_popup());
  ASSERT_TRUE(outcomp_parts());
  const OutcompParts& cp = *outcomp_parts();
  EXPECT_FALSE(cp.limiter_switch->checked());
  EXPECT_NEAR(dynamics_graph_threshold(cp.curve), -20, 0.05);
  EXPECT_NEAR(dynamics_graph_ratio(cp.curve), 4.0, 0.05);

  // Switched on: written to slot 6.
  session.click(cp.limiter_switch);
  session.run_for(300);
  EXPECT_EQ(sim_get(output_param(b, 6)), 1);
  EXPECT_TRUE(session.shot("outcomp"));

  // A drag of the curve's threshold handle writes the threshold and the ratio.
  const ParamId threshold = output_param(b, 10), ratio = output_param(b, 7);
  const size_t log_from = session.sim().output().size();
  const double threshold_before = dynamics_graph_threshold(cp.curve);
  const QPoint t = obj_coords(cp.curve).topLeft() + QPoint(cp.curve->corners.p1.x, cp.curve->corners.p1.y);
  drag(t, t + QPoint(-30, 0), 4);
  EXPECT_LT(dynamics_graph_threshold(cp.curve), threshold_before);
  expect_acknowledged(threshold);
  expect_acknowledged(ratio);
  EXPECT_EQ(sim_get(threshold), display_to_raw(9, dynamics_graph_threshold(cp.curve)));
  // Both went out in the drag's frames (the write queue sends them in its own order).
  const auto sets = received_sets(session.sim().output().substr(log_from));
  for (const ParamId id : {threshold, ratio})
    EXPECT_TRUE(std::any_of(sets.begin(), sets.end(), [id](const auto& s) { return s.first == id; })) << id;

  // "+" on "比例" lowers the stored ratio; on "阈值" it raises the threshold.
  ASSERT_NO_FATAL_FAILURE(expect_plus_lowers_ratio(cp.boxes[1], cp.column, outcomp_selected_param, ratio));
  session.click(cp.boxes[0]);
  session.step();
  const double threshold_now = param_display(threshold);
  session.click(cp.column->plus);
  session.run_for(300);
  EXPECT_GT(param_display(threshold), threshold_now);

  // The close button hides the popup; the output page stays.
  expect_popup_closes(cp.close);
}

}  // namespace
