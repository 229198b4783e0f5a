// Undo and redo with the whole program against the stand-in, by real input: a fader
// drag, a typed EQ value and "复位" on input 3 undone and redone by the keys, the
// stand-in holding every value put back; a value pushed by the stand-in between a change
// and its undo stays; the keys do nothing behind the lock screen. Picture: undo_toast.png.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "core/model/defaults.h"
#include "core/model/history.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/value_convert.h"
#include "core/model/value_format.h"
#include "e2e/program/processing_test.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/input.h"
#include "ui/pages/settings/security.h"
#include "ui/shell/toast.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/text_box.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/text_entry.h"

namespace {

constexpr int CHANNEL = 2;  // "通道3"
constexpr int TYPE_GAIN = 21;
constexpr int BAND2_BOX = 3;  // the band boxes: high-pass, low-pass, then bands 1..4

class UndoE2eTest : public ProcessingE2eTest {
 protected:
  UndoE2eTest() : ProcessingE2eTest(KIND_INPUT) {}
  const InputParts& p() { return *input_parts(); }

  void key(Qt::Key k, Qt::KeyboardModifiers mods) {
    QTest::keyClick(session.screen(), k, mods);
    session.step();
  }
  void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
  // The stand-in holds `value` for `id` once the program's write is acknowledged.
  void expect_sim_holds(ParamId id, uint16_t value) {
    EXPECT_EQ(param_get(id), value) << id;
    EXPECT_TRUE(session.wait_until([&] { return !queue_has(write_queue, id); }, 2000)) << id;
    EXPECT_EQ(sim_get(id), value) << id;
  }
  std::string toast_text() { return toast_label() ? toast_label()->text().toStdString() : ""; }
};

TEST_F(UndoE2eTest, DragTypedValueAndResetAreUndoneAndRedoneOnTheStandIn) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(connect_live());
  lay_out();

  // A fader drag on the overview: one step, however many moves.
  const ParamId fader_id = input_param(CHANNEL, 8);
  const uint16_t fader_before = param_get(fader_id);
  Fader* fader = home_strip(KIND_INPUT, CHANNEL)->fader;
  const QPoint from = obj_coords(fader).topLeft() + fader_knob_rect(fader).center();
  drag(from, from + QPoint(0, 80), 8);
  const uint16_t fader_after = param_get(fader_id);
  ASSERT_NE(fader_after, fader_before);
  expect_sim_holds(fader_id, fader_after);

  undo();
  expect_sim_holds(fader_id, fader_before);
  const std::string shown_after = format_value(14, fader_after);
  const std::string shown_before = format_value(14, fader_before);
  EXPECT_EQ(toast_text(), "撤销: 通道3 推子 " + shown_after + " → " + shown_before);
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  expect_sim_holds(fader_id, fader_after);
  undo();
  expect_sim_holds(fader_id, fader_before);

  // A typed EQ value on input 3: band 2's gain row, the edit icon, "5.7", Enter.
  ASSERT_NO_FATAL_FAILURE(open_from_overview(CHANNEL));
  const ParamId gain2 = input_param(CHANNEL, 44);
  const ParamId gain3 = input_param(CHANNEL, 48);
  const Area row = band_box_row_area(p().bands[BAND2_BOX], 1);
  session.click(QPoint((row.x1 + row.x2) / 2, (row.y1 + row.y2) / 2));
  session.step();
  ASSERT_EQ(input_selected_param(), gain2);
  session.click(edit_icon());
  session.step();
  ASSERT_TRUE(text_entry_typing());
  QLineEdit* edit = text_box_widget();
  edit->selectAll();
  QTest::keyClicks(edit, "5.7");
  QTest::keyClick(edit, Qt::Key_Return);
  session.step();
  const uint16_t typed = display_to_raw(TYPE_GAIN, 5.7);
  expect_sim_holds(gain2, typed);

  undo();
  expect_sim_holds(gain2, default_value(gain2));
  EXPECT_EQ(toast_text(), "撤销: 通道3 均衡2 增益 5.7dB → 0.0dB");
  session.run_for(200);  // the curve is worked out again every 100 ms; the toast stays 2 s
  EXPECT_TRUE(session.shot("undo_toast"));
  key(Qt::Key_Y, Qt::ControlModifier);
  expect_sim_holds(gain2, typed);
  EXPECT_EQ(toast_text(), "重做: 通道3 均衡2 增益 0.0dB → 5.7dB");

  // Band 3's gain comes from the stand-in, then "复位" puts both gains back to 0 dB.
  ASSERT_TRUE(sim_push(gain3, display_to_raw(TYPE_GAIN, 3.0)));
  ASSERT_TRUE(session.wait_until([&] { return param_get(gain3) == display_to_raw(TYPE_GAIN, 3.0); }, 2000));
  session.click(p().reset);
  session.step();
  expect_sim_holds(gain2, default_value(gain2));
  expect_sim_holds(gain3, default_value(gain3));
  EXPECT_EQ(history_latest()->changes.size(), 2u);

  // Between the reset and its undo the stand-in moves band 3's gain: that value stays.
  const uint16_t pushed = display_to_raw(TYPE_GAIN, -4.0);
  ASSERT_TRUE(sim_push(gain3, pushed));
  ASSERT_TRUE(session.wait_until([&] { return param_get(gain3) == pushed; }, 2000));
  undo();
  expect_sim_holds(gain2, typed);
  EXPECT_EQ(param_get(gain3), pushed);
  EXPECT_EQ(sim_get(gain3), pushed);
  EXPECT_EQ(toast_text(), "撤销: 通道3 均衡2 增益 0.0dB → 5.7dB（另有1个值已在别处修改，未动）");

  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  expect_sim_holds(gain2, default_value(gain2));
  EXPECT_EQ(sim_get(gain3), pushed);

  // Behind the lock screen the keys do nothing.
  lock_screen_show();
  session.step();
  undo();
  EXPECT_EQ(param_get(gain2), default_value(gain2));
  EXPECT_EQ(history_undo_count(), 2);  // the typed value and the reset (the fader's was undone)
  lock_screen_hide();
  session.step();
  undo();
  expect_sim_holds(gain2, typed);
}

}  // namespace
