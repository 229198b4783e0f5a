#pragma once
#include <QPoint>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/base/app_state.h"
#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/model/defaults.h"
#include "core/model/link_groups.h"
#include "core/model/names.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/value_convert.h"
#include "core/text/translate.h"
#include "core/view/eq_response.h"
#include "support/ui_screen.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/pages/mixing/processing_page.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/page.h"
#include "ui/shell/ui_handlers_install.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/text_entry.h"

// What the screen tests of the mixing pages share.

inline std::string text_of(const char* s) { return s; }

// The model as these tests start it: the defaults stored, nothing queued or waiting, no
// strip names, the link down, no linked strips, no UI handlers.
inline void page_model_reset() {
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

// A test's start: the model reset, the texts in Chinese, the overlay layers on `screen`,
// and of the pages only the overview and the fader layer registered.
inline bool mixing_screen_start(QWidget* screen) {
  page_model_reset();
  if (tr_init(tr_builtin_packs) != 0 || tr_select("zh-cn") != 0 || !overlay_create(screen)) return false;
  page_registry_clear();
  page_register(&home_page);
  page_register(&home_layer_page);
  return true;
}

// A processing page ("input", "output", "efx") on the program's whole main screen (a test
// registers its page). The edit icon, the text entry and the effect lists live on the
// program's window: the page goes there.
class ProcessingPageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    delete screen;
    ASSERT_TRUE(window_create(1280, 800));
    window_main()->showNormal();
    window_main()->resize(1280, 800);
    screen = window_screen();
    ASSERT_TRUE(mixing_screen_start(screen));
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
    page_model_reset();
    tr_select("zh-cn");
  }
  // Opens the page for `channel` on the main screen (built on first use), laid out after
  // the graph's recomputation.
  void open_page(PageId page, int channel) {
    ui_handlers_install();
    if (!root) root = main_screen_create(screen, true);
    page_open(page, channel);
    layout();
    step(120);
    layout();
  }
  // Opens the page for `channel` (a panel key does: no time passes) and its popup by the
  // popup's button.
  void open_popup(PageId page, int channel) {
    page_open(page, channel);
    layout();
    click(centre(processing_page_built(page)->popup_button));
    layout();
  }
  // The popup opened for channel `to` while one of its boxes was selected for another
  // channel (a panel key): nothing is selected, no edit icon shows, and neither "+" nor the
  // encoder moves the word the box edited (`from_word`) or the same word of `to`.
  void expect_popup_opens_unselected(PageId page, int to, SelectionGroup* popup_group, EditColumn* popup_column,
                                     int32_t (*popup_selected)(), ParamId from_word, ParamId to_word) {
    const uint16_t from_value = param_get(from_word), to_value = param_get(to_word);
    open_popup(page, to);
    ASSERT_FALSE(obj_hidden(processing_page_parts(page)->nested));
    EXPECT_EQ(popup_selected(), -1);
    EXPECT_EQ(selection_group_selected(popup_group), nullptr);
    EXPECT_FALSE(icon_shown());
    click(centre(popup_column->plus));
    page_encoder(0, +1);
    EXPECT_EQ(param_get(from_word), from_value);
    EXPECT_EQ(param_get(to_word), to_value);
  }
  bool icon_shown() { return edit_icon() && !edit_icon()->isHidden(); }
  // A click on a band box row, as the operator does it (by its place).
  virtual void click_row(BandBox* box, int row) {
    const Area a = band_box_row_area(box, row);
    click(QPoint((a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2));
  }
  // A control to select (a band box on `row`, any other with row -1), the slot it edits,
  // whether the edit icon is offered, and the selector the encoder steps with.
  struct Selection {
    const char* what;
    Box* control;
    int row;
    int slot;
    bool icon;
    int selector = 0;
  };
  // Selects a control: a band box on `row`, any other (row -1) by a click on its centre.
  void select(Box* control, int row) {
    if (row >= 0)
      click_row(static_cast<BandBox*>(control), row);
    else
      click(centre(control));
  }
  static QPoint point_centre(EqGraph* g, EqPoint* point) {
    int cx = 0, cy = 0;
    eq_point_centre(*point, g->layout, g->g_min, g->g_max, &cx, &cy);
    return obj_coords(g).topLeft() + QPoint(cx, cy);
  }
  // Each control clicked in turn leaves `expect` in its slot of the channel's record.
  struct SlotClick {
    const char* what;
    Box* control;
    int slot;
    uint16_t expect;
  };
  void expect_clicks_write(std::initializer_list<SlotClick> clicks, ParamId (*param)(int, int), int channel) {
    for (const SlotClick& k : clicks) {
      SCOPED_TRACE(k.what);
      click(centre(k.control));
      EXPECT_EQ(param_get(param(channel, k.slot)), k.expect);
    }
  }
  // The strip's mute and the EQ's "直通" write their slots of the channel's record: off, on.
  void expect_mute_and_bypass_write(const ProcessingParts& p, ParamId (*param)(int, int), int channel, int on_slot,
                                    int bypass_slot) {
    expect_clicks_write({{"mute on", p.strip->mute_button, on_slot, 0},
                         {"mute off", p.strip->mute_button, on_slot, 1},
                         {"bypass on", p.bypass, bypass_slot, 0},
                         {"bypass off", p.bypass, bypass_slot, 1}},
                        param, channel);
  }
  // The filter points dragged sideways write their frequency word (the EQ block's offsets
  // 3 and 5, after `bypass_word`) with their own conversion, and select their box.
  void expect_filter_drags(PageId page, ParamId bypass_word) {
    const ProcessingParts& p = *processing_page_parts(page);
    struct Filter {
      const char* what;
      EqPoint* point;
      int offset, type, box;
      int dx;
    };
    const Filter filters[] = {
        {"high-pass", eq_graph_highpass(p.graph), 3, 18, EQ_HIGHPASS_BOX, 40},
        {"low-pass", eq_graph_lowpass(p.graph), 5, 19, EQ_LOWPASS_BOX, -60},
    };
    for (const Filter& f : filters) {
      SCOPED_TRACE(f.what);
      step(120);
      const QPoint at = point_centre(p.graph, f.point);
      press(at);
      move(at + QPoint(f.dx / 2, 0));
      move(at + QPoint(f.dx, 0));
      release(at + QPoint(f.dx, 0));
      const auto id = static_cast<ParamId>(bypass_word + f.offset);
      EXPECT_EQ(param_get(id), display_to_raw(f.type, eq_point_frequency(f.point)));
      EXPECT_NE(param_get(id), default_value(id));
      EXPECT_EQ(selection_group_selected(p.group), p.eq.bands[f.box]);
      EXPECT_EQ(processing_page_selected_param(page), id);
    }
  }
  // Types `text` into the strip's name button: a click, the text, Enter.
  void type_name(ChannelStrip* strip, const char* text) {
    click(centre(strip->name_button));
    ASSERT_TRUE(text_entry_typing());
    text_box_widget()->setText(text);
    text_entry_commit();
  }

  Box* root = nullptr;
};
