// The effects page ("efx") on the whole main screen, no link: routing of stored values to
// the effect box, its parameters, the sends and the EQ; which parameter each selected
// control edits and where the edit icon is offered; the effect box stepped by the
// encoder; "复位" over the whole EQ block. (The live pictures come from the end-to-end tests.)
#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/defaults.h"
#include "core/model/effects.h"
#include "core/model/names.h"
#include "core/model/param_layout.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/strips.h"
#include "core/model/value_convert.h"
#include "core/model/value_format.h"
#include "core/model/value_step.h"
#include "support/mixing_screen.h"
#include "ui/pages/mixing/efx.h"
#include "ui/shell/page.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/text_box.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/text_entry.h"
#include "ui/widgets/value_box.h"

namespace {

std::vector<std::pair<ParamId, uint16_t>> g_sent_now;

// The effect numbers the page sends at once are recorded.
class EfxPageTest : public ProcessingPageTest {
 protected:
  void SetUp() override {
    ProcessingPageTest::SetUp();
    page_register(&efx_page);
    g_sent_now.clear();
    step_send_now_handler = [](ParamId id, uint16_t v) { g_sent_now.emplace_back(id, v); };
  }
  void TearDown() override {
    ProcessingPageTest::TearDown();
    step_send_now_handler = nullptr;
    g_sent_now.clear();
  }
  void open_engine(int engine) { open_page(PAGE_EFX, engine); }
  const EfxParts& p() { return *efx_parts(); }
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
    select(c.control, c.row);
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
    if (in_block) {
      EXPECT_EQ(param_get(id), default_value(id)) << slot;
    }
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
  expect_mute_and_bypass_write(p(), effect_param, e, 1, 14);
  expect_clicks_write({{"monitor on", strip->solo_button, 12, 1200}, {"monitor off", strip->solo_button, 12, 0}},
                      effect_param, e);
  // Typed text names the engine's strip; an empty text gives back the display name.
  ASSERT_NO_FATAL_FAILURE(type_name(strip, "Hall"));
  EXPECT_EQ(strip->name_button->text(), QString("Hall"));
  EXPECT_EQ(text_of(strip_name(strip_number(KIND_EFFECT, e))), "Hall");
  ASSERT_NO_FATAL_FAILURE(type_name(strip, ""));
  EXPECT_EQ(strip->name_button->text(), QString(strip_display_name(KIND_EFFECT, e)));
  // Only this engine's strip name is taken from the device.
  Box* page = page_container_page(main_pages(), PAGE_EFX);
  efx_page.strip_name_changed(page, strip_number(KIND_EFFECT, 0), "Other");
  EXPECT_EQ(strip->name_button->text(), QString(strip_display_name(KIND_EFFECT, e)));
  efx_page.strip_name_changed(page, strip_number(KIND_EFFECT, e), "Plate");
  EXPECT_EQ(strip->name_button->text(), QString("Plate"));
}

}  // namespace
