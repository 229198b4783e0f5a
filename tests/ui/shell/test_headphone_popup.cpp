/*
 * Drives the headphone popup by a fake clock through repeated parameter changes, and checks that
 * it hides exactly 2000 ms after the last show call.
 */
#include <QWidget>
#include <gtest/gtest.h>

#include "core/base/timer.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "support/fake_clock.h"
#include "support/shots.h"
#include "ui/shell/headphone_popup.h"

namespace {

TEST(HeadphonePopup, StaysUpUntilTwoSecondsAfterTheLastPush) {
  FakeClock clock;
  tr_init(tr_builtin_packs);
  tr_select("en");
  QWidget root;
  root.resize(1280, 736);
  headphone_popup_set_parent(&root);
  param_store[PARAM_HEADPHONE] = 1100;
  headphone_popup_show();
  ASSERT_TRUE(headphone_popup_visible());
  // A burst of pushes: each restarts the time.
  for (int i = 0; i < 5; ++i) {
    // Five rounds make 7500 ms in all, so the popup outlasts them only if every show call restarts
    // its time.
    clock.advance(1500);
    timer_handler();
    EXPECT_TRUE(headphone_popup_visible()) << i;
    param_store[PARAM_HEADPHONE] = static_cast<uint16_t>(1100 - 20 * i);
    headphone_popup_show();
  }
  root.show();
  EXPECT_TRUE(save_shot(&root, "headphone_popup"));
  // No time has passed since the last show call, so 1999 ms is just short of the limit.
  clock.advance(1999);
  timer_handler();
  EXPECT_TRUE(headphone_popup_visible());
  clock.advance(1);
  timer_handler();
  EXPECT_FALSE(headphone_popup_visible());
  EXPECT_EQ(timer_count(), 0);
}

}  // namespace
