// The output bus page ("output") and its limiter popup ("outcomp") on the whole main
// screen: routing of stored values (and only this bus's) to the boxes and the graph;
// selection with the edit icon; "复位" leaving the slots before 14 alone; the filter
// drags; strip actions, bypass and the name; the popup's ratio stepping against "+".
#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>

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
#include "core/view/mixer_strips.h"
#include "support/mixing_screen.h"
#include "ui/pages/mixing/outcomp.h"
#include "ui/pages/mixing/output.h"
#include "ui/shell/page.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/scroll.h"
#include "ui/toolkit/text_box.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/dynamics_graph.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/text_entry.h"
#include "ui/widgets/value_box.h"

namespace {

class OutputPageTest : public ProcessingPageTest {
 protected:
  void SetUp() override {
    ProcessingPageTest::SetUp();
    page_register(&output_page);
    page_register(&outcomp_page);
  }
  void open_bus(int bus) { open_page(PAGE_OUTPUT, bus); }
  const OutputParts& p() { return *output_parts(); }
  // The band row scrolls: the row is brought into view first.
  void click_row(BandBox* box, int row) override {
    scroll_to_view(box, false);
    layout();
    ProcessingPageTest::click_row(box, row);
  }
};

TEST_F(OutputPageTest, StoredValuesOfThisBusOnlyReachTheControls) {
  const int b = 5;
  param_store[output_param(b, 5)] = display_to_raw(32, 20);
  param_store[output_param(b, 1)] = 0;
  param_store[output_param(b, 17)] = display_to_raw(18, 120);
  param_store[output_param(b, 19)] = display_to_raw(19, 8000);
  param_store[output_param(b, 42)] = display_to_raw(21, -9.0);  // band 6 gain
  param_store[output_param(b, 47)] = display_to_raw(22, 3.0);   // band 7 Q
  param_store[output_param(b, 14)] = 0;                         // EQ bypassed
  param_store[output_param(b, 2)] = 0;                          // muted
  param_store[output_param(b, 12)] = 1200;                      // monitored
  open_bus(b);
  EXPECT_EQ(text_of(p().delay->state.value), text_of(format_param(output_param(b, 5))));
  EXPECT_EQ(text_of(p().phase->state.value), text_of(format_param(output_param(b, 1))));
  EXPECT_EQ(text_of(p().bands[0]->state.rows[0]), text_of(format_param(output_param(b, 17))));
  EXPECT_NEAR(eq_point_frequency(eq_graph_lowpass(p().graph)), 8000, 1);
  EXPECT_NEAR(eq_point_gain(eq_graph_band(p().graph, 5)), -9.0, 0.05);
  EXPECT_NEAR(eq_point_q(eq_graph_band(p().graph, 6)), 3.0, 0.05);
  EXPECT_EQ(text_of(p().bands[8]->state.rows[2]), text_of(format_param(output_param(b, 47))));
  EXPECT_TRUE(p().bypass->checked());
  EXPECT_TRUE(channel_strip_mute(p().strip));
  EXPECT_TRUE(channel_strip_solo(p().strip));

  // The neighbouring bus's values change nothing here.
  param_apply(output_param(b + 1, 5), display_to_raw(32, 50));
  param_apply(output_param(b + 1, 42), display_to_raw(21, 6.0));
  EXPECT_EQ(text_of(p().delay->state.value), text_of(format_param(output_param(b, 5))));
  EXPECT_NEAR(eq_point_gain(eq_graph_band(p().graph, 5)), -9.0, 0.05);
}

TEST_F(OutputPageTest, SelectionSetsTheParameterAndTheEditIcon) {
  const int b = 2;
  open_bus(b);
  const Selection cases[] = {
      {"delay", p().delay, -1, 5, true, 0},
      {"polarity", p().phase, -1, 1, false, 0},
      {"frequency shift", p().shift, -1, 3, true, 0},
      {"high-pass frequency", p().bands[0], 0, 17, true, 0},
      {"high-pass family", p().bands[0], 1, 16, false, 0},
      {"low-pass slope", p().bands[1], 2, 18, false, 1},
      {"band 1 gain", p().bands[2], 1, 22, true, 0},
      {"band 7 Q", p().bands[8], 2, 47, true, 0},
      {"band 4 frequency", p().bands[5], 0, 33, true, 0},
  };
  for (const Selection& k : cases) {
    SCOPED_TRACE(k.what);
    select(k.control, k.row);
    const ParamId id = output_param(b, k.slot);
    EXPECT_EQ(output_selected_param(), id);
    EXPECT_EQ(selection_group_selected(p().group), k.control);
    EXPECT_EQ(icon_shown(), k.icon);
    EXPECT_EQ(p().column->sensitivity, param_edit_hint(id));
    const uint16_t before = param_get(id);
    click(centre(p().column->plus));
    EXPECT_EQ(param_get(id), step_value(param_type(id), before, +1, k.selector, 0));
  }
}

TEST_F(OutputPageTest, ResetKeepsTheSlotsBeforeTheEqAndFiltersDragTheirSlots) {
  const int b = 6;
  for (int slot = 0; slot < OUTPUT_SLOTS; ++slot) param_store[output_param(b, slot)] ^= 0x0101;
  uint16_t before[OUTPUT_SLOTS];
  for (int slot = 0; slot < OUTPUT_SLOTS; ++slot) before[slot] = param_store[output_param(b, slot)];
  open_bus(b);
  click(centre(p().reset));
  for (int slot = 0; slot < OUTPUT_SLOTS; ++slot) {
    const ParamId id = output_param(b, slot);
    EXPECT_EQ(param_get(id), slot >= 14 ? default_value(id) : before[slot]) << slot;
  }

  expect_filter_drags(PAGE_OUTPUT, output_param(b, 14));
}

TEST_F(OutputPageTest, StripActionsBypassFaderAndName) {
  const int b = 0;
  open_bus(b);
  ChannelStrip* strip = p().strip;
  expect_clicks_write({{"monitor on", strip->solo_button, 12, 1200}, {"monitor off", strip->solo_button, 12, 0}},
                      output_param, b);
  expect_mute_and_bypass_write(p(), output_param, b, 2, 14);

  // The fader writes the level and keeps the stored top two bits.
  const ParamId fader = output_param(b, 0);
  param_store[fader] = static_cast<uint16_t>(param_store[fader] | 0xC000);
  fader_set_value(strip->fader, fader_value(strip->fader) - 100);
  strip->handler(strip, STRIP_ACTION_FADER, strip->handler_user_data);  // as a drag ends
  EXPECT_EQ(param_get(fader) & 0xC000, 0xC000);
  EXPECT_LT(value_to_display(14, param_get(fader) & 0x3FFF), 0.0);

  // The name button: typed text becomes the bus's name; an empty text the display name.
  ASSERT_NO_FATAL_FAILURE(type_name(strip, "Wedge"));
  EXPECT_EQ(strip->name_button->text(), QString("Wedge"));
  EXPECT_EQ(text_of(strip_name(strip_number(KIND_OUTPUT, b))), "Wedge");
  ASSERT_NO_FATAL_FAILURE(type_name(strip, ""));
  EXPECT_EQ(strip->name_button->text(), QString::fromUtf8(strip_display_name(KIND_OUTPUT, b)));
}

TEST_F(OutputPageTest, LimiterPopupStepsTheRatioAgainstPlus) {
  const int b = 7;
  open_bus(b);
  click(centre(p().limiter));
  layout();
  ASSERT_FALSE(obj_hidden(p().nested));
  ASSERT_TRUE(outcomp_parts());
  const OutcompParts& cp = *outcomp_parts();
  struct Case {
    int box, slot, direction;  // of the stored value for "+"
  };
  for (const Case& k : {Case{0, 10, +1}, Case{1, 7, -1}, Case{2, 8, +1}, Case{3, 9, +1}}) {
    SCOPED_TRACE(k.slot);
    click(centre(cp.boxes[k.box]));
    const ParamId id = output_param(b, k.slot);
    EXPECT_EQ(outcomp_selected_param(), id);
    EXPECT_TRUE(icon_shown());
    const uint16_t before = param_get(id);
    click(centre(cp.column->plus));
    EXPECT_EQ(param_get(id), step_value(param_type(id), before, k.direction, 0, 0));
  }
  // Another bus's limiter leaves the popup alone.
  const double threshold = dynamics_graph_threshold(cp.curve);
  param_apply(output_param(b - 1, 10), display_to_raw(9, -40));
  EXPECT_DOUBLE_EQ(dynamics_graph_threshold(cp.curve), threshold);
  // A new activation hides the popup again.
  page_open(PAGE_OUTPUT, 3);
  layout();
  EXPECT_TRUE(obj_hidden(p().nested));
}

// Another bus opened while a popup box is selected (a panel output key): the popup opens
// again without the old bus's selection, so "+" and the encoder reach no bus.
TEST_F(OutputPageTest, AnotherBusDropsThePopupSelection) {
  const int from = 7, to = 2;
  open_bus(from);
  click(centre(p().limiter));
  layout();
  ASSERT_TRUE(outcomp_parts());
  const OutcompParts& cp = *outcomp_parts();
  click(centre(cp.boxes[2]));  // attack
  ASSERT_EQ(outcomp_selected_param(), output_param(from, 8));
  ASSERT_TRUE(icon_shown());

  ASSERT_NO_FATAL_FAILURE(expect_popup_opens_unselected(PAGE_OUTPUT, to, cp.group, cp.column, outcomp_selected_param,
                                                        output_param(from, 8), output_param(to, 8)));
}

}  // namespace
