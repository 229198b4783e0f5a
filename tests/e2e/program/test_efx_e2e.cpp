// The effects page with the whole program against the stand-in, by real clicks: opened
// from the overview's effect strips, the numbered effect list and the effect-type list of
// a user effect, the stand-in reporting what an effect number selects, the effect box
// stepped, and pushes of the other engine passing by. Pictures: efx.png, efx_user.png,
// efx_list.png, efx_types.png, efx_en.png.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/link/protocol.h"
#include "core/model/effects.h"
#include "core/model/param_ids.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/value_format.h"
#include "e2e/program/processing_test.h"
#include "ui/pages/mixing/efx.h"
#include "ui/pages/mixing/home.h"
#include "ui/shell/page.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/text_entry.h"
#include "ui/widgets/value_box.h"

namespace {

// The (id, value) pairs written, in order, repeats of the same pair in a row dropped.
std::vector<std::pair<int, int>> writes(const std::string& log) {
  std::vector<std::pair<int, int>> pairs;
  for (const auto& pair : received_sets(log))
    if (pairs.empty() || pairs.back() != pair) pairs.push_back(pair);
  return pairs;
}

bool was_read(const std::string& log, int id) {
  for (const std::vector<int>& words : received_frames(log, CMD_PARAM_GET))
    for (int w : words)
      if (w == id) return true;
  return false;
}

std::string title(const ValueBox* box) { return box->state.title; }
std::string value(const ValueBox* box) { return box->state.value; }

class EfxE2eTest : public ProcessingE2eTest {
 protected:
  EfxE2eTest() : ProcessingE2eTest(KIND_EFFECT) {}
  const EfxParts& p() { return *efx_parts(); }
  void tap(const QWidget* w) {
    lay_out();
    session.click(w);
    session.step();
    lay_out();
  }
  // The stand-in and the program agree on `id` holding `expected`.
  void expect_both(ParamId id, int expected) {
    EXPECT_TRUE(session.wait_until([&] { return sim_get(id) == expected && param_get(id) == expected; }, 2000))
        << id << ": stand-in " << sim_get(id) << ", program " << param_get(id);
  }
  void expect_effect_shown(int type, const char* a_text, const char* b_text) {
    EXPECT_EQ(value(p().effect), effect_name(type));
    EXPECT_EQ(title(p().param_a), effect_param_a_name(type));
    EXPECT_EQ(title(p().param_b), effect_param_b_name(type));
    EXPECT_EQ(value(p().param_a), a_text);
    EXPECT_EQ(value(p().param_b), b_text);
  }
};

TEST_F(EfxE2eTest, EngineTwoEffectListChoosesANumberAndTheStandInReportsItsEffect) {
  ASSERT_NO_FATAL_FAILURE(start({.sim_args = {"--log"}}));
  ASSERT_NO_FATAL_FAILURE(open_live(1));
  const EfxPopup& list = p().list;
  ASSERT_TRUE(obj_hidden(list.overlay));

  tap(p().choose);
  ASSERT_FALSE(obj_hidden(list.overlay));
  for (int i = 0; i < EFX_POPUP_CELLS; ++i) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%d. %s", i + 1, effect_name(17 + i));
    EXPECT_EQ(list.cells[i]->text().toStdString(), expected) << i;
  }
  // The effect shown (number 1, type 17) is checked.
  EXPECT_EQ(selection_group_selected(list.group), list.cells[0]);
  tap(list.cells[2]);
  EXPECT_TRUE(session.shot("efx_list"));

  size_t from = session.sim().output().size();
  tap(list.confirm);
  EXPECT_TRUE(obj_hidden(list.overlay));
  expect_both(PARAM_EFFECT_NUMBER_2, 3);
  // Record 3 of the second engine: position 3 (type 19), A 8, B 80.
  expect_both(effect_param(1, 40), 19);
  expect_both(effect_param(1, 41), 8);
  expect_both(effect_param(1, 42), 80);
  session.run_for(200);
  EXPECT_EQ(title(p().effect), "效果3");
  expect_effect_shown(19, "8ms", "8.0s");
  session.sim().collect();
  const auto sent = writes(session.sim().output().substr(from));
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), std::make_pair(int{PARAM_EFFECT_NUMBER_2}, 3));

  // The other engine's number and effect change nothing here.
  ASSERT_TRUE(sim_push(PARAM_EFFECT_NUMBER_1, 9));
  ASSERT_TRUE(sim_push(effect_param(0, 40), 12));
  ASSERT_TRUE(sim_push(effect_param(0, 41), 63));
  session.run_for(300);
  EXPECT_EQ(title(p().effect), "效果3");
  expect_effect_shown(19, "8ms", "8.0s");

  // "取消" and a tap on the dimmed overlay only hide the list.
  tap(p().choose);
  tap(list.cells[5]);
  tap(list.cancel);
  EXPECT_TRUE(obj_hidden(list.overlay));
  tap(p().choose);
  EXPECT_EQ(selection_group_selected(list.group), list.cells[2]);
  lay_out();
  session.click(QPoint(obj_coords(list.overlay).left() + 10, obj_coords(list.overlay).top() + 10));
  session.step();
  EXPECT_TRUE(obj_hidden(list.overlay));
  session.run_for(200);
  EXPECT_EQ(param_get(PARAM_EFFECT_NUMBER_2), 3);

  // With a user effect nothing is checked in the list, and "确认" then only hides it.
  ASSERT_TRUE(sim_push(PARAM_EFFECT_NUMBER_2, 25));
  session.run_for(200);
  EXPECT_EQ(title(p().effect), "效果(用户9)");
  tap(p().choose);
  EXPECT_EQ(selection_group_selected(list.group), nullptr);
  from = session.sim().output().size();
  tap(list.confirm);
  EXPECT_TRUE(obj_hidden(list.overlay));
  session.run_for(300);
  session.sim().collect();
  EXPECT_TRUE(writes(session.sim().output().substr(from)).empty());
  EXPECT_EQ(sim_get(PARAM_EFFECT_NUMBER_2), 25);
}

TEST_F(EfxE2eTest, UserEffectTypeListWritesTypeAndFactoryParametersAndIsKept) {
  ASSERT_NO_FATAL_FAILURE(start({.sim_args = {"--log"}}));
  ASSERT_TRUE(sim_push(PARAM_EFFECT_NUMBER_1, 20));
  ASSERT_NO_FATAL_FAILURE(open_live(0));
  EXPECT_EQ(title(p().effect), "效果(用户4)");
  EXPECT_TRUE(obj_hidden(p().edit));

  tap(p().effect);
  EXPECT_FALSE(obj_hidden(p().edit));
  EXPECT_TRUE(!edit_icon() || edit_icon()->isHidden());  // the box is stepped, not typed
  session.run_for(100);
  EXPECT_TRUE(session.shot("efx_user"));

  tap(p().edit);
  const EfxPopup& types = p().types;
  ASSERT_FALSE(obj_hidden(types.overlay));
  for (int i = 0; i < EFX_POPUP_CELLS; ++i) EXPECT_EQ(types.cells[i]->text().toStdString(), effect_name(i + 1)) << i;
  EXPECT_EQ(selection_group_selected(types.group), types.cells[0]);  // type 1 is loaded
  tap(types.cells[5]);
  EXPECT_TRUE(session.shot("efx_types"));

  size_t from = session.sim().output().size();
  tap(types.confirm);
  EXPECT_TRUE(obj_hidden(types.overlay));
  EXPECT_FALSE(efx_writing_effect_type());
  expect_both(effect_param(0, 40), 6);
  expect_both(effect_param(0, 41), 30);
  expect_both(effect_param(0, 42), 50);
  session.run_for(300);
  session.sim().collect();
  const std::string log = session.sim().output().substr(from);
  const std::vector<std::pair<int, int>> expected = {
      {effect_param(0, 40), 6}, {effect_param(0, 41), 30}, {effect_param(0, 42), 50}};
  EXPECT_EQ(writes(log), expected);
  for (int slot = 41; slot <= 44; ++slot) EXPECT_FALSE(was_read(log, effect_param(0, slot))) << slot;
  expect_effect_shown(6, "150ms", "50%");

  // The user effect keeps what was chosen: away to number 21 and back by the steppers.
  tap(p().column->plus);
  session.run_for(300);
  EXPECT_EQ(title(p().effect), "效果(用户5)");
  expect_both(PARAM_EFFECT_NUMBER_1, 21);
  expect_both(effect_param(0, 40), 1);  // record 21 holds the factory (1, 0, 78)
  session.run_for(200);
  expect_effect_shown(1, "0ms", "7.8s");
  tap(p().column->minus);
  session.run_for(300);
  expect_both(PARAM_EFFECT_NUMBER_1, 20);
  expect_both(effect_param(0, 40), 6);
  session.run_for(200);
  EXPECT_EQ(title(p().effect), "效果(用户4)");
  expect_effect_shown(6, "150ms", "50%");
}

TEST_F(EfxE2eTest, FactoryEffectSteppedIntoTheUserRangeAndBack) {
  ASSERT_NO_FATAL_FAILURE(start({.sim_args = {"--log"}}));
  ASSERT_TRUE(sim_push(PARAM_EFFECT_NUMBER_1, 16));
  ASSERT_TRUE(sim_push(effect_param(0, 40), 16));
  ASSERT_TRUE(sim_push(effect_param(0, 41), 35));
  ASSERT_TRUE(sim_push(effect_param(0, 42), 50));
  ASSERT_NO_FATAL_FAILURE(open_live(0));
  EXPECT_EQ(title(p().effect), "效果16");
  expect_effect_shown(16, "35Hz", "50%");
  EXPECT_TRUE(efx_meters_running());
  session.run_for(300);
  EXPECT_TRUE(session.shot("efx"));

  // A long press on a factory effect offers no type list; the edit image stays hidden.
  lay_out();
  long_press(p().effect);
  EXPECT_TRUE(obj_hidden(p().types.overlay));
  EXPECT_TRUE(obj_hidden(p().edit));
  ASSERT_EQ(selection_group_selected(p().group), p().effect);

  const size_t from = session.sim().output().size();
  tap(p().column->plus);
  EXPECT_EQ(title(p().effect), "效果(用户1)");  // the page follows at once
  EXPECT_FALSE(obj_hidden(p().edit));
  expect_both(PARAM_EFFECT_NUMBER_1, 17);
  session.sim().collect();
  const auto sent = writes(session.sim().output().substr(from));
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), std::make_pair(int{PARAM_EFFECT_NUMBER_1}, 17));

  // Now a long press opens the type list.
  lay_out();
  long_press(p().effect);
  EXPECT_FALSE(obj_hidden(p().types.overlay));
  tap(p().types.cancel);
  EXPECT_TRUE(obj_hidden(p().types.overlay));

  tap(p().eq.back);
  EXPECT_EQ(page_current_id(), PAGE_HOME_LAYER);
  EXPECT_FALSE(efx_meters_running());
}

TEST_F(EfxE2eTest, PageInEnglish) {
  ASSERT_NO_FATAL_FAILURE(start({.language = "en"}));
  ASSERT_NO_FATAL_FAILURE(open_live(0));
  EXPECT_NE(p().choose->text().toStdString(), "选择效果");
  session.run_for(400);
  EXPECT_TRUE(session.shot("efx_en"));
}

}  // namespace
