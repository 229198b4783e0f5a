/*
 * Tests the equaliser graph: adding points, delayed computation of the curve, and dragging points
 * with synthetic mouse events. Setters and drags change a point's values at once but only mark it
 * dirty; the response and the summed curve follow when a timer fires. That timer runs on the
 * fixture's fake clock, so a test has to advance the clock and then call timer_handler, which
 * settle does in one step. Handler calls are collected in a global list that is cleared before
 * each test.
 */
#include <QFontMetrics>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/base/timer.h"
#include "support/fake_clock.h"
#include "support/shots.h"
#include "ui/widgets/eq_graph.h"

namespace {

// Frequency and gain are copied at the time of the call, because the point itself goes on changing
// during a drag.
struct HandlerCall {
  EqGraph* graph;
  EqPoint* point;
  void* user_data;
  double frequency;
  double gain;
};
std::vector<HandlerCall> g_calls;

void record_handler(EqGraph* graph, EqPoint* point, void* user_data) {
  g_calls.push_back({graph, point, user_data, point->frequency, point->gain});
}

class EqGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    host = std::make_unique<QWidget>();
    host->resize(1280, 800);
    host->setStyleSheet("background: black");
  }
  void TearDown() override { host.reset(); }

  EqGraph* make_graph(int w, int h) {
    EqGraph* g = eq_graph_create(host.get(), nullptr, 0, nullptr, 0);
    g->resize(w, h);
    host->show();
    g->show();
    return g;
  }
  // Lets the recomputation timer run (it is due 100 ms after its last run).
  void settle() {
    clock.advance(100);
    timer_handler();
  }
  // Worked out from the point's current values, so it has to be called again after the point or
  // the layout changes. The result is in the graph's own coordinates, as the mouse calls need.
  static QPoint centre(EqGraph* g, EqPoint* p) {
    int cx, cy;
    eq_point_centre(*p, g->layout, g->g_min, g->g_max, &cx, &cy);
    return {cx, cy};
  }

  FakeClock clock;
  std::unique_ptr<QWidget> host;
};

TEST_F(EqGraphTest, CreatesWithDefaultsAndLaysOutFromTheFont) {
  EqGraph* g = eq_graph_create(host.get(), nullptr, 0, nullptr, 0);
  EXPECT_EQ(g->size(), QSize(304, 140));
  EXPECT_EQ(g->x_axis.size(), 30u);
  EXPECT_EQ(g->y_axis.size(), 9u);
  EXPECT_EQ(g->curve_color, 0xF206);
  EXPECT_EQ(g->fill_opacity, 102);
  EXPECT_EQ(g->g_min, -12);
  EXPECT_EQ(g->g_max, 12);
  const QFontMetrics fm(g->font);
  EXPECT_EQ(g->label_w, fm.horizontalAdvance("888"));
  EXPECT_EQ(g->label_h, fm.height());
  EXPECT_EQ(g->layout.plot_x, 2 + g->label_w + 4);
  EXPECT_EQ(g->layout.plot_y, 2 + g->label_h / 2);
  // Half a label height plus 2 px stays free on the right. With labels 24 wide and 16 high, plot_x
  // is 30 and the plot is 304 - 8 - 2 - 30 = 264 px wide, with one entry in columns for each
  // pixel.
  EXPECT_EQ(g->layout.plot_w, 304 - g->label_h / 2 - 2 - g->layout.plot_x);
  EXPECT_EQ(static_cast<int>(g->columns.size()), g->layout.plot_w);

  // The results number the points across all kinds, 1 to 4 here. A second high-pass or low-pass is
  // refused with -1 and uses up no number.
  EXPECT_EQ(eq_graph_add_highpass(g, 23, 8), 1);
  EXPECT_EQ(eq_graph_add_highpass(g, 50, 8), -1);
  EXPECT_EQ(eq_graph_add_band(g, 50, 0, 1), 2);
  EXPECT_EQ(eq_graph_add_lowpass(g, 16000, 9), 3);
  EXPECT_EQ(eq_graph_add_lowpass(g, 16000, 9), -1);
  EXPECT_EQ(eq_graph_add_band(g, 1000, 0, 1), 4);
  EXPECT_EQ(eq_graph_band_count(g), 2);
  // Band indices count bands only, in the order they were added, so index 1 is the 1000 Hz band
  // although it was the fourth point.
  EXPECT_EQ(eq_point_frequency(eq_graph_band(g, 1)), 1000);
  EXPECT_EQ(eq_graph_band(g, 2), nullptr);
  EXPECT_EQ(eq_graph_band(g, -1), nullptr);
  EXPECT_EQ(eq_point_kind(eq_graph_lowpass(g)), EQ_POINT_LOWPASS);
  EXPECT_EQ(eq_graph_highpass(g)->shape, 8);

  // A size change lays out again: new columns, responses to match.
  host->show();
  g->resize(600, 200);
  EXPECT_EQ(g->layout.plot_w, 600 - g->label_h / 2 - 2 - g->layout.plot_x);
  EXPECT_EQ(g->columns.size(), static_cast<size_t>(g->layout.plot_w));
  EXPECT_EQ(eq_graph_band(g, 0)->response.size(), static_cast<size_t>(g->layout.plot_w));
}

TEST_F(EqGraphTest, ChangesWithinOnePeriodAreComputedOnce) {
  EqGraph* g = make_graph(600, 240);
  eq_graph_add_band(g, 1000, 6, 1);
  EqPoint* band = eq_graph_band(g, 0);
  EXPECT_TRUE(band->dirty);
  EXPECT_TRUE(g->pending);
  timer_handler();
  EXPECT_TRUE(band->dirty);  // not yet: the timer runs 100 ms after its last run
  settle();
  EXPECT_FALSE(band->dirty);
  EXPECT_FALSE(g->pending);
  EXPECT_TRUE(timer_is_paused(g->timer));

  // With no other point the summed curve is the band's own response.
  const int nearest = eq_frequency_pixel(1000, g->layout.plot_w);
  // Responses are in hundredths of a dB, so 600 is the band's 6 dB. The tolerance allows for the
  // nearest column not lying exactly on 1000 Hz.
  EXPECT_NEAR(band->response[nearest], 600, 5);
  for (int j = 0; j < g->layout.plot_w; ++j) {
    ASSERT_EQ(g->sum[j], eq_gain_pixel(band->response[j] / 100.0, -12, 12, g->layout.plot_h)) << j;
  }

  // A burst: three setters, one computation at the end of the period with all of them.
  eq_point_set_frequency(band, 2000);
  // The steps add up to 40 + 40 + 20 = 100 ms since the last run. The handler calls at 40 and 80
  // ms must therefore leave the point dirty, and only the one at 100 ms computes it.
  clock.advance(40);
  eq_point_set_gain(band, -6);
  timer_handler();
  eq_point_set_q(band, 2);
  clock.advance(40);
  timer_handler();
  EXPECT_TRUE(band->dirty);
  const std::vector<int16_t> before = band->response;
  clock.advance(20);
  timer_handler();
  EXPECT_FALSE(band->dirty);
  EXPECT_NE(band->response, before);
  EqPoint expect = *band;
  // The copy brings its finished response along; marking it dirty asks for a new computation from
  // the three values.
  expect.dirty = true;
  eq_point_compute(&expect, g->columns.data(), g->layout.plot_w);
  EXPECT_EQ(band->response, expect.response);
  EXPECT_EQ(eq_point_gain(band), -6);
  EXPECT_EQ(eq_point_q(band), 2);

  // Same value to the hundredth: nothing happens.
  eq_point_set_frequency(band, 2000.004);
  // Both new values differ from the stored ones by 0.004, so the stored ones stay and no timer run
  // is requested.
  eq_point_set_gain(band, -5.996);
  EXPECT_FALSE(band->dirty);
  EXPECT_FALSE(g->pending);
  EXPECT_EQ(eq_point_frequency(band), 2000);
  eq_point_set_shape(band, 0);  // a band has shape 0 already
  EXPECT_FALSE(band->dirty);

  // A high-pass point at 19.6 Hz is off; at 19.7 Hz it cuts the lowest columns.
  eq_graph_add_highpass(g, 19.6, 26);
  settle();
  for (int16_t v : eq_graph_highpass(g)->response) ASSERT_EQ(v, 0);
  eq_point_set_frequency(eq_graph_highpass(g), 19.7);
  settle();
  // More than 3 dB down in the lowest column.
  EXPECT_LT(eq_graph_highpass(g)->response[0], -300);
  EXPECT_LT(g->sum[0], 0);
}

TEST_F(EqGraphTest, DraggingABandReportsEachChange) {
  EqGraph* g = make_graph(640, 260);
  int tag = 7;
  eq_graph_set_handler(g, record_handler, &tag);
  eq_graph_add_highpass(g, 40, 8);
  eq_graph_add_lowpass(g, 12000, 9);
  eq_graph_add_band(g, 1000, 0, 1);
  // Clears the dirty marks left by adding the points. This matters because a move that changes
  // nothing is reported while the point is still dirty, but not afterwards.
  settle();
  EqPoint* band = eq_graph_band(g, 0);
  const EqLayout& l = g->layout;

  QTest::mousePress(g, Qt::LeftButton, {}, centre(g, band));
  EXPECT_EQ(g->selected, band);
  EXPECT_TRUE(g->dragging);
  EXPECT_TRUE(g_calls.empty());  // pressing alone moves nothing

  const QPoint to(l.plot_x + 100, l.plot_y + l.plot_h - l.plot_h / 4);
  QTest::mouseMove(g, to);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].graph, g);
  EXPECT_EQ(g_calls[0].point, band);
  EXPECT_EQ(g_calls[0].user_data, &tag);
  // The pointer is 100 px into the plot, and the frequency comes from the column after that, index
  // 101.
  EXPECT_DOUBLE_EQ(band->frequency, g->columns[101].frequency);
  EXPECT_DOUBLE_EQ(band->gain, -12 + 24.0 * (l.plot_h / 4) / l.plot_h);

  // To the top: just below +12 dB; beyond the right end: 20 kHz.
  QTest::mouseMove(g, QPoint(l.plot_x + l.plot_w + 50, l.plot_y - 30));
  ASSERT_EQ(g_calls.size(), 2u);
  // The highest reachable gain is one pixel step short of the top. With a plot 200 px high this is
  // 11.94 - 0.06 = 11.88 dB.
  EXPECT_DOUBLE_EQ(band->gain, 12.0 * (l.plot_h - 1) / l.plot_h + -12.0 / l.plot_h);
  EXPECT_DOUBLE_EQ(band->frequency, 20000);

  // Still dirty from the last move: a move that changes nothing reports again ...
  QTest::mouseMove(g, QPoint(l.plot_x + l.plot_w + 60, l.plot_y - 40));
  EXPECT_EQ(g_calls.size(), 3u);
  // ... but not once the change has been computed.
  settle();
  QTest::mouseMove(g, QPoint(l.plot_x + l.plot_w + 60, l.plot_y - 40));
  EXPECT_EQ(g_calls.size(), 3u);

  QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(l.plot_x + l.plot_w + 60, l.plot_y - 40));
  EXPECT_EQ(g->selected, nullptr);
  EXPECT_FALSE(g->dragging);
  QTest::mouseMove(g, to);
  EXPECT_EQ(g_calls.size(), 3u);

  // A press away from every point selects nothing and moves nothing.
  QTest::mousePress(g, Qt::LeftButton, {}, QPoint(l.plot_x + l.plot_w / 2, l.plot_y + 5));
  // The filters and the band all sit at 0 dB, halfway up the plot, so a press 5 px below its top
  // is clear of them.
  EXPECT_EQ(g->selected, nullptr);
  QTest::mouseMove(g, to);
  QTest::mouseRelease(g, Qt::LeftButton, {}, to);
  EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(EqGraphTest, FiltersTurnOffWhenDraggedToTheirEnds) {
  EqGraph* g = make_graph(640, 260);
  eq_graph_set_handler(g, record_handler, nullptr);
  eq_graph_add_highpass(g, 100, 20);
  eq_graph_add_lowpass(g, 8000, 21);
  settle();
  const EqLayout& l = g->layout;
  EqPoint* hp = eq_graph_highpass(g);
  EqPoint* lp = eq_graph_lowpass(g);

  QTest::mousePress(g, Qt::LeftButton, {}, centre(g, hp));
  ASSERT_EQ(g->selected, hp);
  QTest::mouseMove(g, QPoint(0, l.plot_y));  // far left, and up: the gain stays 0
  QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(0, l.plot_y));
  // The ends of the drag lie just outside the 20 Hz to 20 kHz span: 19.6 here and 20001 for the
  // low-pass. Those values switch the filters off.
  EXPECT_DOUBLE_EQ(hp->frequency, 19.6);
  EXPECT_EQ(hp->gain, 0);

  QTest::mousePress(g, Qt::LeftButton, {}, centre(g, lp));
  ASSERT_EQ(g->selected, lp);
  QTest::mouseMove(g, QPoint(g->width() + 100, l.plot_y + l.plot_h));
  QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(g->width() + 100, 0));
  EXPECT_DOUBLE_EQ(lp->frequency, 20001);
  // One call for each move; the presses and releases add none, even though the second release is
  // at another height.
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].point, hp);
  EXPECT_EQ(g_calls[1].point, lp);

  settle();
  for (int j = 0; j < l.plot_w; ++j) ASSERT_EQ(g->sum[j], l.zero_px) << j;  // both off: flat 0 dB
}

// All points share one spot, so the press has to choose. The bands are added first and the
// high-pass last, which shows that the kind decides and not the order of adding.
TEST_F(EqGraphTest, PressPicksHighPassThenLowPassThenBands) {
  EqGraph* g = make_graph(640, 260);
  eq_graph_add_band(g, 1000, 0, 1);
  eq_graph_add_band(g, 1000, 0, 1);
  eq_graph_add_lowpass(g, 1000, 9);
  settle();
  const QPoint at = centre(g, eq_graph_band(g, 0));
  QTest::mousePress(g, Qt::LeftButton, {}, at);
  EXPECT_EQ(g->selected, eq_graph_lowpass(g));
  QTest::mouseRelease(g, Qt::LeftButton, {}, at);
  eq_graph_add_highpass(g, 1000, 8);
  settle();
  // The square reaches less than label_h from the centre on each axis: with a height of 16, an
  // offset of 15 still hits and 16 misses.
  QTest::mousePress(g, Qt::LeftButton, {}, at + QPoint(g->label_h - 1, -(g->label_h - 1)));
  EXPECT_EQ(g->selected, eq_graph_highpass(g));
  QTest::mouseRelease(g, Qt::LeftButton, {}, at);
  // The square's corner pixel is not part of it.
  QTest::mousePress(g, Qt::LeftButton, {}, at + QPoint(g->label_h, g->label_h));
  EXPECT_EQ(g->selected, nullptr);
  QTest::mouseRelease(g, Qt::LeftButton, {}, at);
}

TEST_F(EqGraphTest, Picture) {
  host->resize(1280, 720);
  // The input page's graph: four bands, high- and low-pass, a band being dragged.
  EqGraph* big = eq_graph_create(host.get(), nullptr, 0, nullptr, 0);
  big->setGeometry(0, 0, 1150, 330);
  eq_graph_set_bg_color(big, 0x2966);
  QFont font = big->font;
  font.setPixelSize(14);
  // Set through the function rather than in the field, since the label sizes, and with them the
  // layout, are derived from the font.
  eq_graph_set_font(big, font);
  eq_graph_add_band(big, 50, 4, 1);
  eq_graph_add_band(big, 223.6, -5, 2);
  eq_graph_add_band(big, 1000, 3, 1);
  eq_graph_add_band(big, 4472.1, -3, 0.7);
  eq_graph_add_highpass(big, 30, 20);
  eq_graph_add_lowpass(big, 14000, 25);

  // The default size: the high-pass point dragged (one-line box).
  EqGraph* small = eq_graph_create(host.get(), nullptr, 0, nullptr, 0);
  small->move(0, 360);
  eq_graph_add_band(small, 400, 6, 1);
  eq_graph_add_band(small, 6000, -6, 1.5);
  eq_graph_add_highpass(small, 80, 12);
  eq_graph_add_lowpass(small, 10000, 9);

  // A band near the right edge: its box goes to the left of the point.
  EqGraph* right = eq_graph_create(host.get(), nullptr, 0, nullptr, 0);
  right->move(340, 360);
  eq_graph_set_curve_color(right, 0x07FF);
  eq_graph_add_band(right, 15000, -9, 1);
  eq_graph_add_band(right, 150, 9, 0.8);

  host->show();
  settle();
  const EqLayout& l = big->layout;
  // The three drags are left open until the picture is saved, so that it shows each graph with a
  // point held.
  QTest::mousePress(big, Qt::LeftButton, {}, centre(big, eq_graph_band(big, 2)));
  QTest::mouseMove(big, QPoint(l.plot_x + l.plot_w * 2 / 3, l.plot_y + l.plot_h / 6));
  QTest::mousePress(small, Qt::LeftButton, {}, centre(small, eq_graph_highpass(small)));
  QTest::mouseMove(small, centre(small, eq_graph_highpass(small)) + QPoint(15, 0));
  QTest::mousePress(right, Qt::LeftButton, {}, centre(right, eq_graph_band(right, 0)));
  QTest::mouseMove(right, centre(right, eq_graph_band(right, 0)) + QPoint(0, 30));
  // The moves have only marked the points dirty; without this run the saved curves would not match
  // the new positions.
  settle();
  EXPECT_TRUE(save_shot(host.get(), "eqgraph"));
  QTest::mouseRelease(big, Qt::LeftButton);
  QTest::mouseRelease(small, Qt::LeftButton);
  QTest::mouseRelease(right, Qt::LeftButton);
}

}  // namespace
