#pragma once
#include <QApplication>
#include <QPoint>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/view/eq_response.h"
#include "core/view/mixer_strips.h"
#include "e2e/program/program_test.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/processing_page.h"
#include "ui/shell/page.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/eq_graph.h"

// The whole program against the stand-in, on the processing page of one kind of strip
// (inputs, outputs or effect engines).
class ProcessingE2eTest : public ProgramTest {
 protected:
  explicit ProcessingE2eTest(int kind) : kind_(kind), page_(strip_processing_page(kind)) {}

  // Connects by clicks, waits until the first full read is on screen, then opens the
  // channel from the overview.
  void open_live(int channel) {
    ASSERT_NO_FATAL_FAILURE(connect_live());
    open_from_overview(channel);
  }
  // A real tap on the overview's compact strip of the channel (on its name: the strip's
  // centre is its fader).
  void open_from_overview(int channel) {
    ASSERT_EQ(page_current_id(), PAGE_HOME);
    lay_out();
    session.click(home_strip(kind_, channel)->name);
    settle(channel);
  }
  // The page shows the channel, once its reads are answered and its graph is recomputed.
  void settle(int channel) {
    session.step();
    lay_out();
    ASSERT_EQ(page_current_id(), page_);
    ASSERT_EQ(processing_page_channel(page_), channel);
    session.run_for(300);
    lay_out();
  }
  // Waits until the write of `id` left the queue (acknowledged) and the stand-in holds
  // what the program holds.
  void expect_acknowledged(ParamId id) {
    EXPECT_TRUE(session.wait_until([&] { return !queue_has(write_queue, id); }, 2000)) << id;
    EXPECT_EQ(sim_get(id), param_get(id)) << id;
  }
  // Where a point of the page's EQ graph is on the screen.
  QPoint point_centre(EqPoint* point) {
    EqGraph* g = processing_page_parts(page_)->graph;
    int cx = 0, cy = 0;
    eq_point_centre(*point, g->layout, g->g_min, g->g_max, &cx, &cy);
    return obj_coords(g).topLeft() + QPoint(cx, cy);
  }
  // Drags the point of band `band` (0 for band 1) of the page's graph by `by`, once the
  // graph has settled: its gain rises, and its frequency and gain words are acknowledged.
  EqPoint* expect_band_drag_raises_gain(int band, QPoint by, ParamId frequency, ParamId gain) {
    session.run_for(150);
    lay_out();
    EqPoint* point = eq_graph_band(processing_page_parts(page_)->graph, band);
    const double gain_before = eq_point_gain(point);
    const QPoint from = point_centre(point);
    drag(from, from + by, 5);
    EXPECT_GT(eq_point_gain(point), gain_before);
    expect_acknowledged(frequency);
    expect_acknowledged(gain);
    return point;
  }
  // In English "复位" reads "RESET"; then the page's picture, once its meters ran.
  void expect_english_page(const char* shot) {
    EXPECT_EQ(processing_page_parts(page_)->reset->text().toStdString(), "RESET");
    session.run_for(400);
    EXPECT_TRUE(session.shot(shot));
  }
  // The popup opened by its button on the page.
  void open_popup() {
    session.click(processing_page_built(page_)->popup_button);
    session.run_for(200);
    lay_out();
    ASSERT_FALSE(obj_hidden(processing_page_parts(page_)->nested));
  }
  // "+" on the popup's ratio box lowers the stored ratio, and the stand-in follows.
  void expect_plus_lowers_ratio(QWidget* ratio_box, EditColumn* column, int32_t (*popup_selected)(), ParamId ratio) {
    session.click(ratio_box);
    session.step();
    ASSERT_EQ(popup_selected(), ratio);
    const uint16_t before = param_get(ratio);
    session.click(column->plus);
    session.run_for(300);
    EXPECT_LT(param_get(ratio), before);
    EXPECT_EQ(sim_get(ratio), param_get(ratio));
  }
  // The popup's close button hides it; the page stays.
  void expect_popup_closes(QWidget* close) {
    session.click(close);
    session.step();
    EXPECT_TRUE(obj_hidden(processing_page_parts(page_)->nested));
    EXPECT_EQ(page_current_id(), page_);
  }
  // One notch of the mouse wheel away from the operator over `w`: the panel encoder's step up.
  void wheel_up(QWidget* w) {
    const QPoint at = w->rect().center();
    QWheelEvent wheel(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    session.run_for(100);
  }
  void long_press(QWidget* w) {
    session.press(session.centre(w));
    session.run_for(500);
    session.release(session.centre(w));
    session.step();
  }

 private:
  int kind_;
  PageId page_;
};
