// The output bus page ("output") and its limiter popup ("outcomp") on the whole main
// screen: routing of stored values (and only this bus's) to the boxes and the graph;
// selection with the edit icon; "复位" leaving the slots before 14 alone; the filter
// drags; strip actions, bypass and the name; the popup's ratio stepping against "+".
#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>

#include "core/base/app_state.h"
#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/model/defaults.h"
#include "core/model/link_groups.h"
#include "core/model/names.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/strips.h"
#include "core/model/value_convert.h"
#include "core/model/value_format.h"
#include "core/model/value_step.h"
#include "core/text/translate.h"
#include "core/view/mixer_strips.h"
#include "support/ui_screen.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/pages/mixing/outcomp.h"
#include "ui/pages/mixing/output.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/page.h"
#include "ui/shell/ui_handlers_install.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/scroll.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"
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

void reset_model() {
  defaults_init();
  param_store_load(defaults_table());
  param_cancel_all();
  for (auto& f : write_queue.pending) f = 0;
  for (auto& f : read_queue.pending) f = 0;
  for (int s = 0; s < STRIP_NAME_COUNT; ++s) strip_name_store(s, "");
  applying_remote = dump_complete = panel_locked = local_device = false;
  recall_pending = save_pending = 0;
  read_finish_armed = false;
  link_online = false;
  const int none[STRIP_COUNT] = {};
  link_table_build(none, STRIP_COUNT);
  ui_handlers = {};
}

std::string text_of(const char* s) { return s; }

class OutputPageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The edit icon and the text entry live on the program's window: the page goes there.
    delete screen;
    ASSERT_TRUE(window_create(1280, 800));
    window_main()->showNormal();
    window_main()->resize(1280, 800);
    screen = window_screen();
    reset_model();
    ASSERT_EQ(tr_init(tr_builtin_packs), 0);
    ASSERT_EQ(tr_select("zh-cn"), 0);
    ASSERT_TRUE(overlay_create(screen));
    page_registry_clear();
    page_register(&home_page);
    page_register(&home_layer_page);
    page_register(&output_page);
    page_register(&outcomp_page);
  }
  void TearDown() override {
    text_entry_cancel();
    edit_icon_hide();
    ui_handlers = {};
    page_registry_clear();
    overlay_destroy();
    window_destroy();
    screen = new QWidget;  // what ScreenTest deletes
    ScreenTest::TearDown();
    reset_model();
  }
  void open_bus(int bus) {
    ui_handlers_install();
    if (!root) root = main_screen_create(screen, true);
    page_open(PAGE_OUTPUT, bus);
    layout();
    step(120);  // the graph's recomputation
    layout();
  }
  const OutputParts& p() { return *output_parts(); }
  bool icon_shown() { return edit_icon() && !edit_icon()->isHidden(); }
  void click_row(BandBox* box, int row) {
    scroll_to_view(box, false);
    layout();
    const Area a = band_box_row_area(box, row);
    click(QPoint((a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2));
  }
  static QPoint point_centre(EqGraph* g, EqPoint* point) {
    int cx = 0, cy = 0;
    eq_point_centre(*point, g->layout, g->g_min, g->g_max, &cx, &cy);
    return obj_coords(g).topLeft() + QPoint(cx, cy);
  }

  Box* root = nullptr;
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
  struct Case {
    const char* what;
    Box* control;
    int row;  // band box row, -1 for value boxes
    int slot;
    bool icon;
    int selector;  // what the encoder steps with
  };
  const Case cases[] = {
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
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.row >= 0)
      click_row(static_cast<BandBox*>(k.control), k.row);
    else
      click(centre(k.control));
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

  struct Filter {
    const char* what;
    EqPoint* point;
    int slot, type, box;
    int dx;
  };
  const Filter filters[] = {
      {"high-pass", eq_graph_highpass(p().graph), 17, 18, 0, 40},
      {"low-pass", eq_graph_lowpass(p().graph), 19, 19, 1, -60},
  };
  for (const Filter& f : filters) {
    SCOPED_TRACE(f.what);
    step(120);
    const QPoint at = point_centre(p().graph, f.point);
    press(at);
    move(at + QPoint(f.dx / 2, 0));
    move(at + QPoint(f.dx, 0));
    release(at + QPoint(f.dx, 0));
    EXPECT_EQ(param_get(output_param(b, f.slot)), display_to_raw(f.type, eq_point_frequency(f.point)));
    EXPECT_NE(param_get(output_param(b, f.slot)), default_value(output_param(b, f.slot)));
    EXPECT_EQ(selection_group_selected(p().group), p().bands[f.box]);
    EXPECT_EQ(output_selected_param(), output_param(b, f.slot));
  }
}

TEST_F(OutputPageTest, StripActionsBypassFaderAndName) {
  const int b = 0;
  open_bus(b);
  ChannelStrip* strip = p().strip;
  struct Case {
    const char* what;
    Box* control;
    int slot;
    uint16_t expect;
  };
  const Case cases[] = {
      {"mute on", strip->mute_button, 2, 0},      {"mute off", strip->mute_button, 2, 1},
      {"monitor on", strip->solo_button, 12, 1200}, {"monitor off", strip->solo_button, 12, 0},
      {"bypass on", p().bypass, 14, 0},           {"bypass off", p().bypass, 14, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    click(centre(k.control));
    EXPECT_EQ(param_get(output_param(b, k.slot)), k.expect);
  }

  // The fader writes the level and keeps the stored top two bits.
  const ParamId fader = output_param(b, 0);
  param_store[fader] = static_cast<uint16_t>(param_store[fader] | 0xC000);
  fader_set_value(strip->fader, fader_value(strip->fader) - 100);
  strip->handler(strip, STRIP_ACTION_FADER, strip->handler_user_data);  // as a drag ends
  EXPECT_EQ(param_get(fader) & 0xC000, 0xC000);
  EXPECT_LT(value_to_display(14, param_get(fader) & 0x3FFF), 0.0);

  // The name button: typed text becomes the bus's name; an empty text the display name.
  click(centre(strip->name_button));
  ASSERT_TRUE(text_entry_typing());
  text_box_widget()->setText("Wedge");
  text_entry_commit();
  EXPECT_EQ(strip->name_button->text(), QString("Wedge"));
  EXPECT_EQ(text_of(strip_name(strip_number(KIND_OUTPUT, b))), "Wedge");
  click(centre(strip->name_button));
  text_box_widget()->setText("");
  text_entry_commit();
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

  page_open(PAGE_OUTPUT, to);
  layout();
  click(centre(p().limiter));
  layout();
  ASSERT_FALSE(obj_hidden(p().nested));
  EXPECT_EQ(outcomp_selected_param(), -1);
  EXPECT_EQ(selection_group_selected(cp.group), nullptr);
  EXPECT_FALSE(icon_shown());
  const uint16_t attack_from = param_get(output_param(from, 8)), attack_to = param_get(output_param(to, 8));
  click(centre(cp.column->plus));
  page_encoder(0, +1);
  EXPECT_EQ(param_get(output_param(from, 8)), attack_from);
  EXPECT_EQ(param_get(output_param(to, 8)), attack_to);
}

}  // namespace
