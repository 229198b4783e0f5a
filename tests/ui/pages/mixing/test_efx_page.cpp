// The effects page ("efx") on the whole main screen, no link: routing of stored values to
// the effect box, its parameters, the sends and the EQ; which parameter each selected
// control edits and where the edit icon is offered; the effect box stepped by the
// encoder; "复位" over the whole EQ block. (The live pictures come from the end-to-end tests.)
#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/app_state.h"
#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/model/defaults.h"
#include "core/model/effects.h"
#include "core/model/link_groups.h"
#include "core/model/names.h"
#include "core/model/param_layout.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/strips.h"
#include "core/model/value_convert.h"
#include "core/model/value_format.h"
#include "core/model/value_step.h"
#include "core/text/translate.h"
#include "support/ui_screen.h"
#include "ui/pages/mixing/efx.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/page.h"
#include "ui/shell/ui_handlers_install.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/text_entry.h"
#include "ui/widgets/value_box.h"

namespace {

std::vector<std::pair<ParamId, uint16_t>> g_sent_now;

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
  step_send_now_handler = nullptr;
  g_sent_now.clear();
}

std::string text_of(const char* s) { return s; }

class EfxPageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    delete screen;  // the edit icon and the popups live on the program's window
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
    page_register(&efx_page);
    step_send_now_handler = [](ParamId id, uint16_t v) { g_sent_now.emplace_back(id, v); };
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
  void open_engine(int engine) {
    ui_handlers_install();
    if (!root) root = main_screen_create(screen, true);
    page_open(PAGE_EFX, engine);
    layout();
    step(120);
    layout();
  }
  const EfxParts& p() { return *efx_parts(); }
  bool icon_shown() { return edit_icon() && !edit_icon()->isHidden(); }
  void click_row(BandBox* box, int row) {
    const Area a = band_box_row_area(box, row);
    click(QPoint((a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2));
  }

  Box* root = nullptr;
};

TEST_F(EfxPageTest, StoredValuesReachTheirControlsAndTheOtherEngineChangesNothing) {
  const int e = 1;
  param_store[PARAM_EFFECT_NUMBER_2] = 27;
  param_store[effect_param(e, 40)] = 27;  // "门限混响": A in tenths of a second
  param_store[effect_param(e, 41)] = 78;
  param_store[effect_param(e, 42)] = 40;
  param_store[effect_param(e, 2)] = display_to_raw(15, -6.0) | 0x8000;
  param_store[effect_param(e, 11)] = display_to_raw(15, -3.0);
  param_store[effect_param(e, 22)] = display_to_raw(21, 4.5);  // band 1 gain
  param_store[effect_param(e, 14)] = 0;                        // EQ bypassed
  open_engine(e);

  EXPECT_EQ(text_of(p().effect->state.title), "效果(用户11)");
  EXPECT_EQ(text_of(p().effect->state.value), effect_name(27));
  EXPECT_EQ(text_of(p().param_a->state.title), effect_param_a_name(27));
  EXPECT_EQ(text_of(p().param_a->state.value), "7.8s");
  EXPECT_EQ(text_of(p().param_b->state.value), "40%");
  EXPECT_EQ(text_of(p().sends[0]->state.value), text_of(format_param(effect_param(e, 2))));
  EXPECT_TRUE(p().sends[0]->state.p_mark);
  EXPECT_EQ(text_of(p().sends[7]->state.value), text_of(format_param(effect_param(e, 11))));
  EXPECT_EQ(text_of(p().sends[4]->state.title), "辅助输出5");
  EXPECT_EQ(text_of(p().sends[7]->state.title), "主输出(右)");
  EXPECT_EQ(text_of(p().eq.bands[EQ_FIRST_BAND_BOX]->state.rows[1]), text_of(format_param(effect_param(e, 22))));
  EXPECT_TRUE(p().eq.bypass->checked());
  EXPECT_TRUE(efx_meters_running());
  EXPECT_TRUE(obj_hidden(p().list.overlay));
  EXPECT_TRUE(obj_hidden(p().types.overlay));
  // The activation asks for the engine's record and both effect numbers.
  for (ParamId id : {effect_param(e, 0), effect_param(e, 44), PARAM_EFFECT_NUMBER_1, PARAM_EFFECT_NUMBER_2})
    EXPECT_TRUE(queue_has(read_queue, id)) << id;

  const std::string title = p().effect->state.title, name = p().effect->state.value;
  const std::string a = p().param_a->state.value;
  param_apply(PARAM_EFFECT_NUMBER_1, 5);
  param_apply(effect_param(0, 40), 3);
  param_apply(effect_param(0, 41), 2);
  param_apply(effect_param(0, 2), 7);
  EXPECT_EQ(text_of(p().effect->state.title), title);
  EXPECT_EQ(text_of(p().effect->state.value), name);
  EXPECT_EQ(text_of(p().param_a->state.value), a);
  EXPECT_EQ(text_of(p().sends[0]->state.value), text_of(format_param(effect_param(e, 2))));
}

// Which parameter each kind of control edits, and whether it may be typed.
TEST_F(EfxPageTest, SelectionTable) {
  const int e = 0;
  open_engine(e);
  struct Case {
    const char* what;
    Box* control;
    int row;  // band box row, -1 for a value box
    int32_t param;
    bool icon;
  };
  const Case cases[] = {
      {"effect box", p().effect, -1, -1, false},
      {"参数1", p().param_a, -1, effect_param(e, 41), false},
      {"参数2", p().param_b, -1, effect_param(e, 42), false},
      {"aux 1", p().sends[0], -1, effect_param(e, 2), true},
      {"aux 6", p().sends[5], -1, effect_param(e, 7), true},
      {"main left", p().sends[6], -1, effect_param(e, 10), true},
      {"high-pass frequency", p().eq.bands[EQ_HIGHPASS_BOX], 0, effect_param(e, 17), true},
      {"high-pass shape", p().eq.bands[EQ_HIGHPASS_BOX], 1, effect_param(e, 16), false},
      {"low-pass frequency", p().eq.bands[EQ_LOWPASS_BOX], 0, effect_param(e, 19), true},
      {"band 1 gain", p().eq.bands[EQ_FIRST_BAND_BOX], 1, effect_param(e, 22), true},
      {"band 4 Q", p().eq.bands[EQ_FIRST_BAND_BOX + 3], 2, effect_param(e, 35), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.row < 0)
      click(centre(c.control));
    else
      click_row(static_cast<BandBox*>(c.control), c.row);
    EXPECT_EQ(selection_group_selected(p().group), c.control);
    EXPECT_EQ(efx_selected_param(), c.param);
    EXPECT_EQ(icon_shown(), c.icon);
  }
}

TEST_F(EfxPageTest, LeavingThePageClosesItsEffectLists) {
  // The lists lie on the screen, above whatever page comes next: left open, their
  // "确认" would choose an effect for an engine that is no longer shown.
  open_engine(0);
  click(centre(p().choose));
  layout();
  ASSERT_FALSE(obj_hidden(p().list.overlay));
  page_open(PAGE_HOME, -1);
  layout();
  EXPECT_TRUE(obj_hidden(p().list.overlay));
  EXPECT_TRUE(obj_hidden(p().types.overlay));
}

TEST_F(EfxPageTest, EncoderStepsTheEffectNumberAndSendsItAtOnce) {
  param_store[PARAM_EFFECT_NUMBER_1] = 16;
  open_engine(0);
  click(centre(p().effect));
  EXPECT_TRUE(obj_hidden(p().edit));  // a factory effect
  page_encoder(0, +1);
  EXPECT_EQ(param_get(PARAM_EFFECT_NUMBER_1), 17);
  EXPECT_EQ(efx_selected_param(), PARAM_EFFECT_NUMBER_1);
  ASSERT_EQ(g_sent_now.size(), 1u);
  EXPECT_EQ(g_sent_now[0], std::make_pair(ParamId{PARAM_EFFECT_NUMBER_1}, uint16_t{17}));
  EXPECT_EQ(text_of(p().effect->state.title), "效果(用户1)");
  EXPECT_FALSE(obj_hidden(p().edit));
  // Another encoder, or no selection, steps nothing.
  page_encoder(1, +1);
  EXPECT_EQ(param_get(PARAM_EFFECT_NUMBER_1), 17);
  // The A parameter stops at the type's maximum (a plate reverb: 30).
  param_apply(effect_param(0, 40), 3);
  param_apply(effect_param(0, 41), 30);
  click(centre(p().param_a));
  page_encoder(0, +1);
  EXPECT_EQ(param_get(effect_param(0, 41)), 30);
  EXPECT_EQ(g_sent_now.size(), 1u);  // only effect numbers go out at once
}

TEST_F(EfxPageTest, ResetRewritesTheWholeEqBlockAndSendsIgnoreLongPresses) {
  const int e = 1;
  open_engine(e);
  for (int slot = 14; slot <= 39; ++slot) param_store[effect_param(e, slot)] = 1234;
  param_cancel_all();
  for (auto& f : write_queue.pending) f = 0;
  click(centre(p().eq.reset));
  for (int slot = 13; slot <= 40; ++slot) {
    const ParamId id = effect_param(e, slot);
    const bool in_block = slot >= 14 && slot <= 39;
    EXPECT_EQ(queue_has(write_queue, id), in_block) << slot;
    if (in_block) EXPECT_EQ(param_get(id), default_value(id)) << slot;
  }
  const ParamId aux1 = effect_param(e, 2);
  const uint16_t before = param_get(aux1);
  press(centre(p().sends[0]));
  step(600);
  release(centre(p().sends[0]));
  EXPECT_EQ(param_get(aux1), before);
  EXPECT_FALSE(p().sends[0]->state.p_mark);
}

}  // namespace

namespace {

TEST_F(EfxPageTest, StripActionsBypassAndName) {
  const int e = 1;
  open_engine(e);
  ChannelStrip* strip = p().strip;
  EXPECT_TRUE(obj_hidden(strip->enter_button));
  struct Case {
    const char* what;
    Box* control;
    int slot;
    uint16_t expect;
  };
  const Case cases[] = {
      {"mute on", strip->mute_button, 1, 0},     {"mute off", strip->mute_button, 1, 1},
      {"monitor on", strip->solo_button, 12, 1200}, {"monitor off", strip->solo_button, 12, 0},
      {"bypass on", p().eq.bypass, 14, 0},       {"bypass off", p().eq.bypass, 14, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    click(centre(k.control));
    EXPECT_EQ(param_get(effect_param(e, k.slot)), k.expect);
  }
  // Typed text names the engine's strip; an empty text gives back the display name.
  click(centre(strip->name_button));
  ASSERT_TRUE(text_entry_typing());
  text_box_widget()->setText("Hall");
  text_entry_commit();
  EXPECT_EQ(strip->name_button->text(), QString("Hall"));
  EXPECT_EQ(text_of(strip_name(strip_number(KIND_EFFECT, e))), "Hall");
  click(centre(strip->name_button));
  text_box_widget()->setText("");
  text_entry_commit();
  EXPECT_EQ(strip->name_button->text(), QString(strip_display_name(KIND_EFFECT, e)));
  // Only this engine's strip name is taken from the device.
  Box* page = page_container_page(main_pages(), PAGE_EFX);
  efx_page.strip_name_changed(page, strip_number(KIND_EFFECT, 0), "Other");
  EXPECT_EQ(strip->name_button->text(), QString(strip_display_name(KIND_EFFECT, e)));
  efx_page.strip_name_changed(page, strip_number(KIND_EFFECT, e), "Plate");
  EXPECT_EQ(strip->name_button->text(), QString("Plate"));
}

}  // namespace
