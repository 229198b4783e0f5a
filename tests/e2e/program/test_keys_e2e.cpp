// The desktop keyboard with the whole program against the stand-in: the arrows and page
// keys step the selected value (and the stand-in receives it), Tab moves the selection,
// Left / Right change the strip, Escape closes the popup and then goes back, Ctrl+2
// opens the fader layer, F1 shows the keys; under the lock screen or a message that
// swallows touches no key acts.
// Picture: keys_overlay.png.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "core/base/app_state.h"
#include "core/model/param_store.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_types.h"
#include "core/model/value_step.h"
#include "e2e/program/processing_test.h"
#include "ui/pages/mixing/charts.h"
#include "ui/pages/mixing/input.h"
#include "ui/pages/settings/network.h"
#include "ui/pages/settings/security.h"
#include "ui/shell/key_commands.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/value_box.h"

namespace {

bool shown(const QWidget* w) { return w && w->isVisible(); }

class KeysE2eTest : public ProcessingE2eTest {
 protected:
  KeysE2eTest() : ProcessingE2eTest(KIND_INPUT) {}
  const InputParts& p() { return *input_parts(); }

  // A key pressed and released where the keyboard focus is, as the window system delivers it.
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window_main();
    QTest::keyClick(target, k, mods);
    session.step();
    lay_out();
  }
};

TEST_F(KeysE2eTest, ArrowsAndPageKeysStepTheSelectedValueAndTheStandInFollows) {
  ASSERT_NO_FATAL_FAILURE(start({.sim_args = {"--log"}}));
  const int c = 2;
  ASSERT_NO_FATAL_FAILURE(open_live(c));
  const ParamId gain = input_param(c, 4);
  const int type = param_type(gain);
  session.click(p().preamp);
  session.step();
  ASSERT_EQ(input_selected_param(), gain);

  uint16_t want = step_value(type, param_get(gain), +1, 0, 0);
  key(Qt::Key_Up);
  EXPECT_EQ(param_get(gain), want);
  expect_acknowledged(gain);
  EXPECT_EQ(sim_get(gain), want);

  for (int i = 0; i < KEY_COARSE_STEPS; ++i) want = step_value(type, want, -1, 0, 0);
  key(Qt::Key_PageDown);
  EXPECT_EQ(param_get(gain), want);
  expect_acknowledged(gain);
  EXPECT_EQ(sim_get(gain), want);

  want = step_value(type, want, -1, 0, 0);
  key(Qt::Key_Down);
  EXPECT_EQ(param_get(gain), want);
  expect_acknowledged(gain);

  // Tab: the next member of the page's selection group, selected as a click selects it
  // (so the steppers move it); Shift+Tab comes back.
  SelectionGroup* group = p().group;
  int at = -1;
  for (int i = 0; i < selection_group_member_count(group); ++i)
    if (selection_group_member(group, i) == p().preamp) at = i;
  ASSERT_GE(at, 0);
  Box* next = nullptr;
  for (int i = at + 1; i < selection_group_member_count(group) && !next; ++i)
    if (shown(selection_group_member(group, i))) next = selection_group_member(group, i);
  ASSERT_TRUE(next);
  key(Qt::Key_Tab);
  EXPECT_EQ(selection_group_selected(group), next);
  EXPECT_NE(input_selected_param(), gain);
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(selection_group_selected(group), p().preamp);
  EXPECT_EQ(input_selected_param(), gain);
}

TEST_F(KeysE2eTest, LeftRightChangeStripEscapeClosesThePopupThenGoesBackCtrlTwoOpensTheLayer) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(open_live(0));
  key(Qt::Key_Left);  // no strip before the first
  EXPECT_EQ(input_channel(), 0);
  key(Qt::Key_Right);
  EXPECT_EQ(input_channel(), 1);
  key(Qt::Key_Right);
  EXPECT_EQ(input_channel(), 2);
  key(Qt::Key_Left);
  EXPECT_EQ(input_channel(), 1);
  EXPECT_EQ(page_current_id(), PAGE_INPUT);

  ASSERT_NO_FATAL_FAILURE(open_popup());
  // Up steps the popup's selected value, not the page behind it.
  ASSERT_TRUE(charts_parts());
  session.click(charts_parts()->boxes[0]);
  session.step();
  const ParamId threshold = static_cast<ParamId>(charts_selected_param());
  ASSERT_GE(charts_selected_param(), 0);
  const uint16_t want = step_value(param_type(threshold), param_get(threshold), +1, 0, 0);
  key(Qt::Key_Up);
  EXPECT_EQ(param_get(threshold), want);

  key(Qt::Key_Escape);
  EXPECT_TRUE(obj_hidden(p().nested)) << "Escape closes the popup first";
  EXPECT_EQ(page_current_id(), PAGE_INPUT);
  key(Qt::Key_Escape);
  EXPECT_EQ(page_current_id(), PAGE_HOME_LAYER) << "then goes back as the back button does";

  key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(page_current_id(), PAGE_HOME);
  key(Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(page_current_id(), PAGE_HOME_LAYER);
  EXPECT_EQ(selection_group_selected(top_bar_group(top_bar())), top_bar_button(top_bar(), TOP_BAR_LAYER));
  key(Qt::Key_5, Qt::ControlModifier);
  EXPECT_EQ(page_current_id(), PAGE_SETTING);

  // F1: the keys in a list over everything; Escape takes it away and nothing else.
  key(Qt::Key_F1);
  ASSERT_TRUE(key_overlay_visible());
  key(Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(page_current_id(), PAGE_SETTING) << "no page opens behind the overlay";
  EXPECT_TRUE(session.shot("keys_overlay"));
  key(Qt::Key_Escape);
  EXPECT_FALSE(key_overlay_visible());
  EXPECT_EQ(page_current_id(), PAGE_SETTING);
}

TEST_F(KeysE2eTest, UnderTheLockScreenNoKeyActs) {
  ASSERT_NO_FATAL_FAILURE(start({.sim_args = {"--log"}}));
  const int c = 4;
  ASSERT_NO_FATAL_FAILURE(open_live(c));
  session.click(p().preamp);
  session.step();
  const ParamId gain = input_param(c, 4);
  ASSERT_EQ(input_selected_param(), gain);

  ASSERT_TRUE(session.sim_command("lock on"));
  ASSERT_TRUE(session.wait_until([] { return shown(lock_overlay()); }, 2000));
  const uint16_t before = param_get(gain);
  for (Qt::Key k : {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Tab, Qt::Key_Right, Qt::Key_Escape, Qt::Key_F1}) key(k);
  key(Qt::Key_2, Qt::ControlModifier);
  session.run_for(200);
  EXPECT_EQ(param_get(gain), before);
  EXPECT_EQ(sim_get(gain), before);
  EXPECT_EQ(page_current_id(), PAGE_INPUT);
  EXPECT_EQ(input_channel(), c);
  EXPECT_EQ(selection_group_selected(p().group), p().preamp);
  EXPECT_FALSE(key_overlay_visible());
  EXPECT_TRUE(shown(lock_overlay()));

  ASSERT_TRUE(session.sim_command("lock off"));
  ASSERT_TRUE(session.wait_until([] { return !shown(lock_overlay()); }, 2000));
  key(Qt::Key_Right);
  EXPECT_EQ(input_channel(), c + 1) << "keys act again once unlocked";

  // A message that swallows touches while it is up swallows the keys as well.
  network_message_box("...", 0xFFFF);
  key(Qt::Key_Right);
  EXPECT_EQ(input_channel(), c + 1);
  ASSERT_TRUE(session.wait_until([] { return network_message() == nullptr; }, 3000));
  key(Qt::Key_Right);
  EXPECT_EQ(input_channel(), c + 2);
}

}  // namespace
