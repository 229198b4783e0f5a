// The input channel page ("input") on the whole main screen: routing of stored values to
// the boxes, the graph and the strip; the stereo-left channels; selection with the edit
// icon; the stepper column, reset, long presses and graph drags writing their slots.
// Pictures: input_widget.png, input_widget_stereo.png (the live program's input*.png come
// from the end-to-end tests).
#include <QImage>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/defaults.h"
#include "core/model/names.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/strips.h"
#include "core/model/value_convert.h"
#include "core/model/value_format.h"
#include "core/model/value_step.h"
#include "core/view/slot_registry.h"
#include "support/mixing_screen.h"
#include "support/shots.h"
#include "ui/pages/mixing/charts.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/pages/mixing/input.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/page.h"
#include "ui/shell/ui_handlers_install.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/slider.h"
#include "ui/toolkit/text_box.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/dynamics_graph.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/gate_graph.h"
#include "ui/toolkit/switch.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/text_entry.h"
#include "ui/widgets/value_box.h"

namespace {

class InputPageTest : public ProcessingPageTest {
 protected:
  void SetUp() override {
    ProcessingPageTest::SetUp();
    page_register(&input_page);
  }
  void open_channel(int channel) { open_page(PAGE_INPUT, channel); }
  const InputParts& p() { return *input_parts(); }
};

// A shaped channel: every stored value reaches its box, the graph and the strip.
TEST_F(InputPageTest, StoredValuesReachTheirControls) {
  const int c = 2;
  param_store[input_param(c, 4)] = display_to_raw(param_type(input_param(c, 4)), 24);
  param_store[input_param(c, 9)] = display_to_raw(15, -6.0) | 0x8000;  // aux 1, P mark
  param_store[input_param(c, 21)] = display_to_raw(15, -12.0);
  param_store[input_param(c, 40)] = display_to_raw(21, 6.0);   // band 1 gain
  param_store[input_param(c, 47)] = display_to_raw(20, 2000);  // band 3 frequency
  param_store[input_param(c, 52)] = display_to_raw(21, -4.5);  // band 4 gain
  param_store[input_param(c, 35)] = display_to_raw(18, 80);
  param_store[input_param(c, 32)] = 0;  // EQ bypassed
  strip_name_store(c, "Kick");
  open_channel(c);

  EXPECT_EQ(input_channel(), c);
  EXPECT_EQ(text_of(p().preamp->state.value), text_of(format_param(input_param(c, 4))));
  EXPECT_EQ(text_of(p().sends[0]->state.value), text_of(format_param(input_param(c, 9))));
  EXPECT_TRUE(p().sends[0]->state.p_mark);
  EXPECT_FALSE(p().sends[6]->state.p_mark);
  EXPECT_EQ(text_of(p().sends[6]->state.value), text_of(format_param(input_param(c, 21))));
  EXPECT_EQ(text_of(p().bands[2]->state.rows[1]), text_of(format_param(input_param(c, 40))));
  EXPECT_EQ(text_of(p().bands[4]->state.rows[0]), text_of(format_param(input_param(c, 47))));
  EXPECT_NEAR(eq_point_gain(eq_graph_band(p().graph, 0)), 6.0, 0.05);
  EXPECT_NEAR(eq_point_frequency(eq_graph_band(p().graph, 2)), param_display(input_param(c, 47)), 0.5);
  EXPECT_NEAR(eq_point_frequency(eq_graph_highpass(p().graph)), param_display(input_param(c, 35)), 0.5);
  EXPECT_TRUE(p().bypass->checked());
  EXPECT_EQ(p().strip->name_button->text(), QString("Kick"));
  EXPECT_FALSE(obj_hidden(p().preamp));
  EXPECT_EQ(p().strip->meters[1], nullptr);
  EXPECT_TRUE(input_meters_running());
  // Titles of the sends: the aux 5/6 send carries the number 5.
  EXPECT_EQ(text_of(p().sends[4]->state.title), "辅助输出5");
  EXPECT_EQ(text_of(p().sends[9]->state.title), "主输出(右)");
  // A push of a band gain moves the point and the box text.
  param_report_value(input_param(c, 44), display_to_raw(21, -8.0));
  param_notify(input_param(c, 44));
  EXPECT_NEAR(eq_point_gain(eq_graph_band(p().graph, 1)), -8.0, 0.05);
  EXPECT_EQ(text_of(p().bands[3]->state.rows[1]), text_of(format_param(input_param(c, 44))));
  // A value of another channel changes nothing here.
  const std::string before = p().preamp->state.value;
  param_apply(input_param(c + 1, 4), 10);
  EXPECT_EQ(text_of(p().preamp->state.value), before);
  save_shot(screen, "input_widget");
}

TEST_F(InputPageTest, StereoLeftChannelsUseThePartnersMainRight) {
  for (int c : {8, 10, 24}) {
    SCOPED_TRACE(c);
    param_store[input_param(c, 18)] = display_to_raw(15, -20.0);
    param_store[input_param(c + 1, 18)] = display_to_raw(15, -3.0);
    open_channel(c);
    EXPECT_TRUE(obj_hidden(p().preamp));
    EXPECT_NE(p().strip->meters[1], nullptr);
    EXPECT_NE(p().strip->fader->knob_path.find("img_slider_green"), std::string::npos);
    EXPECT_EQ(text_of(p().sends[9]->state.value), text_of(format_param(input_param(c + 1, 18))));
    click(centre(p().sends[9]));
    EXPECT_EQ(input_selected_param(), input_param(c + 1, 18));
    const uint16_t partner = param_get(input_param(c + 1, 18));
    const uint16_t own = param_get(input_param(c, 18));
    click(centre(p().column->plus));
    EXPECT_NE(param_get(input_param(c + 1, 18)), partner);
    EXPECT_EQ(param_get(input_param(c, 18)), own);
    EXPECT_EQ(text_of(p().sends[9]->state.value), text_of(format_param(input_param(c + 1, 18))));
    if (c == 8) save_shot(screen, "input_widget_stereo");
  }
  open_channel(3);  // and back to a mono channel
  EXPECT_FALSE(obj_hidden(p().preamp));
  EXPECT_EQ(p().strip->meters[1], nullptr);
  EXPECT_NE(p().strip->fader->knob_path.find("img_slider_grey"), std::string::npos);
}

TEST_F(InputPageTest, SelectionSetsTheParameterAndTheEditIcon) {
  const int c = 3;
  open_channel(c);
  const Selection cases[] = {
      {"preamp", p().preamp, -1, 4, true},
      {"phase", p().phase, -1, 5, false},
      {"balance", p().balance, -1, 7, true},
      {"aux 2 send", p().sends[1], -1, 10, true},
      {"effect 2 send", p().sends[7], -1, 22, true},
      {"main left", p().sends[8], -1, 17, true},
      {"high-pass frequency", p().bands[0], 0, 35, true},
      {"high-pass slope", p().bands[0], 2, 34, false},
      {"low-pass family", p().bands[1], 1, 36, false},
      {"band 2 Q", p().bands[3], 2, 45, true},
      {"band 4 frequency", p().bands[5], 0, 51, true},
      {"pan", p().strip->pan_slider, -1, 7, false},
  };
  for (const Selection& k : cases) {
    SCOPED_TRACE(k.what);
    select(k.control, k.row);
    EXPECT_EQ(input_selected_param(), input_param(c, k.slot));
    EXPECT_EQ(selection_group_selected(p().group), k.control);
    EXPECT_EQ(icon_shown(), k.icon);
    EXPECT_EQ(p().column->sensitivity, param_edit_hint(input_param(c, k.slot)));
  }
}

TEST_F(InputPageTest, SteppersMoveTheSelectedValue) {
  const int c = 3;
  open_channel(c);
  // Nothing selected: nothing moves.
  const uint16_t gain = param_get(input_param(c, 4));
  click(centre(p().column->plus));
  EXPECT_EQ(param_get(input_param(c, 4)), gain);

  click(centre(p().preamp));
  uint16_t expect = gain;
  for (int i = 0; i < 3; ++i) expect = step_value(param_type(input_param(c, 4)), expect, +1, 0, 0);
  for (int i = 0; i < 3; ++i) click(centre(p().column->plus));
  EXPECT_EQ(param_get(input_param(c, 4)), expect);
  EXPECT_EQ(text_of(p().preamp->state.value), text_of(format_param(input_param(c, 4))));
  click(centre(p().column->minus));
  EXPECT_EQ(param_get(input_param(c, 4)), step_value(param_type(input_param(c, 4)), expect, -1, 0, 0));

  // Held, "-" repeats: the long press at 400 ms, then a step every 100 ms (fake clock);
  // no extra step on the release.
  {
    const uint16_t held = param_get(input_param(c, 4));
    press(centre(p().column->minus));
    step(400 + 3 * 100 + 50);
    release(centre(p().column->minus));
    const int steps = 3;
    uint16_t expect_held = held;
    for (int i = 0; i < steps; ++i) expect_held = step_value(param_type(input_param(c, 4)), expect_held, -1, 0, 0);
    EXPECT_EQ(param_get(input_param(c, 4)), expect_held);
  }

  // The arrow column: up by 3 x sensitivity is three steps up.
  const uint16_t start = param_get(input_param(c, 4));
  const int sens = std::max(1, p().column->sensitivity);
  const QPoint from = centre(p().column->arrows);
  press(from);
  for (int i = 1; i <= 3 * sens; ++i) move(from - QPoint(0, i));
  release(from - QPoint(0, 3 * sens));
  uint16_t three = start;
  for (int i = 0; i < 3; ++i) three = step_value(param_type(input_param(c, 4)), three, +1, 0, 0);
  EXPECT_EQ(param_get(input_param(c, 4)), three);

  // The slope row of the high-pass filter steps the slope (selector 1).
  click_row(p().bands[0], 2);
  const uint16_t shape = param_get(input_param(c, 34));
  page_encoder(0, +1);
  EXPECT_EQ(param_get(input_param(c, 34)), step_value(16, shape, +1, 1, 0));
}

TEST_F(InputPageTest, ResetLongPressAndGraphDrag) {
  const int c = 5;
  for (int slot = 32; slot <= 57; ++slot) param_store[input_param(c, slot)] ^= 0x0101;
  open_channel(c);
  click(centre(p().reset));
  for (int slot = 32; slot <= 57; ++slot)
    EXPECT_EQ(param_get(input_param(c, slot)), default_value(input_param(c, slot))) << slot;

  // Long press: an aux send flips bit 15, a main send stays.
  for (int i : {2, 6, 8}) {
    const ParamId id = input_param(c, INPUT_SEND_SLOTS[i]);
    const uint16_t before = param_get(id);
    press(centre(p().sends[i]));
    step(450);
    release(centre(p().sends[i]));
    EXPECT_EQ(param_get(id), i == 8 ? before : static_cast<uint16_t>(before ^ 0x8000)) << i;
    EXPECT_EQ(p().sends[i]->state.p_mark, (param_get(id) & 0x8000) != 0) << i;
  }

  // Dragging band 2's point writes its frequency and gain and selects its box.
  step(120);
  EqPoint* band = eq_graph_band(p().graph, 1);
  const QPoint from = point_centre(p().graph, band);
  const QPoint to = from + QPoint(40, -30);
  press(from);
  move(from + QPoint(20, -15));
  move(to);
  release(to);
  EXPECT_EQ(param_get(input_param(c, 43)), display_to_raw(20, eq_point_frequency(band)));
  EXPECT_EQ(param_get(input_param(c, 44)), display_to_raw(21, eq_point_gain(band)));
  EXPECT_GT(eq_point_gain(band), 0.5);
  EXPECT_EQ(selection_group_selected(p().group), p().bands[3]);
  EXPECT_EQ(band_box_selected_row(p().bands[3]), 0);
  EXPECT_EQ(input_selected_param(), input_param(c, 43));

  // The filter points write their frequency slot with their own conversion.
  expect_filter_drags(PAGE_INPUT, input_param(c, 32));
}

TEST_F(InputPageTest, StripActionsBypassAndName) {
  const int c = 1;
  open_channel(c);
  ChannelStrip* strip = p().strip;
  expect_mute_and_bypass_write(p(), input_param, c, 6, 32);
  expect_clicks_write({{"+48V on", strip->phantom_button, 1, 1},
                       {"+48V off", strip->phantom_button, 1, 0},
                       {"monitor on", strip->solo_button, 19, 0x84B0}},
                      input_param, c);
  // Monitor off keeps the level behind the off flag.
  click(centre(strip->solo_button));
  EXPECT_EQ(param_get(input_param(c, 19)), (0x84B0 & 0x3FFF) | 0x4000);

  // The name button: typed text becomes the strip's name; an empty text the display name.
  ASSERT_NO_FATAL_FAILURE(type_name(strip, "Bass"));
  EXPECT_EQ(strip->name_button->text(), QString("Bass"));
  EXPECT_EQ(text_of(strip_name(strip_number(KIND_INPUT, c))), "Bass");
  ASSERT_NO_FATAL_FAILURE(type_name(strip, ""));
  EXPECT_EQ(strip->name_button->text(), QString("通道2"));
  // A name from the device for this strip shows; another strip's does not.
  strip_name_store(strip_number(KIND_INPUT, c), "Keys");
  input_page.strip_name_changed(page_container_page(main_pages(), PAGE_INPUT), strip_number(KIND_INPUT, c), "Keys");
  input_page.strip_name_changed(page_container_page(main_pages(), PAGE_INPUT), strip_number(KIND_INPUT, c + 1), "X");
  EXPECT_EQ(strip->name_button->text(), QString("Keys"));
}

TEST_F(InputPageTest, BackReturnsToTheLayerAndOverviewOpensTheChannel) {
  ui_handlers_install();
  root = main_screen_create(screen, true);
  layout();
  page_open(PAGE_HOME_LAYER, 1);
  open_channel(4);
  click(centre(p().back));
  layout();
  EXPECT_EQ(page_current_id(), PAGE_HOME_LAYER);
  EXPECT_EQ(home_layer_shown(), 1);
  EXPECT_FALSE(input_meters_running());
}

}  // namespace

namespace {

class ChartsPopupTest : public InputPageTest {};

TEST_F(ChartsPopupTest, GateAndLimiterPopup) {
  page_register(&charts_page);
  const int c = 6;
  param_store[input_param(c, 2)] = 1;   // gate on
  param_store[input_param(c, 25)] = 1;  // limiter on
  param_store[input_param(c, 3)] = display_to_raw(4, -50);
  param_store[input_param(c, 29)] = display_to_raw(9, -20);
  param_store[input_param(c, 26)] = display_to_raw(11, 4.0);
  open_channel(c);
  ASSERT_TRUE(charts_parts());
  EXPECT_TRUE(obj_hidden(p().nested));  // opened on activation, hidden
  click(centre(p().dynamics));
  layout();
  step(120);
  layout();
  ASSERT_FALSE(obj_hidden(p().nested));
  const ChartsParts& cp = *charts_parts();
  EXPECT_TRUE(cp.gate_switch->checked());
  EXPECT_TRUE(cp.gate->active);
  EXPECT_NEAR(gate_graph_level(cp.gate), -50, 0.5);
  EXPECT_NEAR(dynamics_graph_ratio(cp.curve), 4.0, 0.05);
  EXPECT_EQ(cp.gate->layout.plot_w, cp.gate->layout.plot_h);
  save_shot(screen, "charts_widget");
  // The page's and the popup's controls are registered once each.
  EXPECT_EQ(slot_registry_count(), 20 + CHARTS_BOX_COUNT);

  // "+" on the ratio lowers it; on the attack it raises it.
  click(centre(cp.boxes[2]));
  EXPECT_EQ(charts_selected_param(), input_param(c, 26));
  const uint16_t ratio = param_get(input_param(c, 26));
  click(centre(cp.column->plus));
  EXPECT_EQ(param_get(input_param(c, 26)), step_value(11, ratio, -1, 0, 0));
  EXPECT_LT(param_get(input_param(c, 26)), ratio);
  click(centre(cp.boxes[3]));
  const uint16_t attack = param_get(input_param(c, 27));
  click(centre(cp.column->plus));
  EXPECT_GT(param_get(input_param(c, 27)), attack);

  // Dragging the gate's D handle writes the threshold and snaps the shape back.
  GateGraph* g = cp.gate;
  const QPoint d = obj_coords(g).topLeft() + QPoint(g->points.p[1].x, g->points.p[1].y);
  press(d);
  move(d + QPoint(30, -20));
  release(d + QPoint(30, -20));
  EXPECT_GT(gate_graph_level(g), -50);
  EXPECT_EQ(param_get(input_param(c, 3)), display_to_raw(4, gate_graph_level(g)));
  EXPECT_DOUBLE_EQ(g->shape.x1, 80);
  EXPECT_DOUBLE_EQ(g->shape.hold, 2300);

  // Gate off: dimmed and frozen.
  click(centre(cp.gate_switch));
  EXPECT_EQ(param_get(input_param(c, 2)), 0);
  EXPECT_FALSE(g->active);
  const uint16_t frozen = param_get(input_param(c, 3));
  const QPoint d2 = obj_coords(g).topLeft() + QPoint(g->points.p[1].x, g->points.p[1].y);
  press(d2);
  move(d2 + QPoint(0, -40));
  release(d2 + QPoint(0, -40));
  EXPECT_EQ(param_get(input_param(c, 3)), frozen);
  step(120);
  save_shot(screen, "charts_widget_gate_off");

  // The close button hides the container; the host page stays.
  click(centre(cp.close));
  EXPECT_TRUE(obj_hidden(p().nested));
  EXPECT_EQ(page_current_id(), PAGE_INPUT);
}

// Another channel opened while a box is selected (a panel channel key opens the shown
// page again): neither the page nor its popup keeps the old channel's selection, so "+",
// the arrow drag and the encoder cannot reach the channel no longer shown.
TEST_F(ChartsPopupTest, AnotherChannelDropsTheSelections) {
  page_register(&charts_page);
  const int from = 6, to = 9;
  open_channel(from);
  click(centre(p().preamp));
  ASSERT_EQ(input_selected_param(), input_param(from, 4));
  page_open(PAGE_INPUT, to);
  layout();
  EXPECT_EQ(input_selected_param(), -1);
  EXPECT_EQ(selection_group_selected(p().group), nullptr);

  open_popup(PAGE_INPUT, from);
  ASSERT_TRUE(charts_parts());
  const ChartsParts& cp = *charts_parts();
  click(centre(cp.boxes[3]));  // attack
  ASSERT_EQ(charts_selected_param(), input_param(from, 27));
  ASSERT_TRUE(icon_shown());

  const uint16_t attack_from = param_get(input_param(from, 27)), attack_to = param_get(input_param(to, 27));
  ASSERT_NO_FATAL_FAILURE(expect_popup_opens_unselected(PAGE_INPUT, to, cp.group, cp.column, charts_selected_param,
                                                        input_param(from, 27), input_param(to, 27)));

  // Selected again, the box edits the channel shown.
  click(centre(cp.boxes[3]));
  EXPECT_EQ(charts_selected_param(), input_param(to, 27));
  click(centre(cp.column->plus));
  EXPECT_EQ(param_get(input_param(from, 27)), attack_from);
  EXPECT_EQ(param_get(input_param(to, 27)), step_value(param_type(input_param(to, 27)), attack_to, +1, 0, 0));
}

}  // namespace
