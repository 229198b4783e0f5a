/*
 * Exercises the threshold and ratio graph by sending it synthetic mouse events and reading back
 * its fields. Each test builds a graph inside the fixture's host widget, and the drag tests press
 * on one of its corner points, move and release. Changes come back through a counting callback
 * that writes to globals, so the fixture resets those before each test. Values and corner points
 * are expected to follow at once, while the redraw waits for a timer that runs on fake time.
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
#include "ui/widgets/dynamics_graph.h"

namespace {

// Counts calls, not distinct values, so a move that reports an unchanged value still shows up.
// These are globals because the callback is a plain function with no access to the fixture.
int g_changes = 0;
void* g_user_data = nullptr;
void count_change(DynamicsGraph*, void* user_data) {
  ++g_changes;
  g_user_data = user_data;
}

// The limiter popups' axes: -80 .. 10 in steps of 10.
std::vector<GraphAxisEntry> popup_x_axis() {
  std::vector<GraphAxisEntry> axis;
  // One label for each of the ten entries. The blank ones keep their place on the axis without
  // text, and the last entry, -80 + 10 * 9, is 10.
  const char* labels[] = {"-80", "", "-60", "", "-40", "", "-20", "", "0", "10"};
  for (int i = 0; i < 10; ++i) {
    GraphAxisEntry e{-80.0 + 10 * i, "", 0};
    std::snprintf(e.label, sizeof e.label, "%s", labels[i]);
    axis.push_back(e);
  }
  return axis;
}
std::vector<GraphAxisEntry> popup_y_axis() {
  std::vector<GraphAxisEntry> axis;
  for (int i = 0; i < 10; ++i) {
    GraphAxisEntry e{-80.0 + 10 * i, "", 0};
    // The lowest entry keeps its empty label; the text starts with "-70" at i = 1 and ends with
    // "10" at i = 9.
    if (i > 0) std::snprintf(e.label, sizeof e.label, "%d", -80 + 10 * i);
    axis.push_back(e);
  }
  return axis;
}

class DynamicsGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_changes = 0;
    g_user_data = nullptr;
    host = std::make_unique<QWidget>();
    host->resize(1280, 800);
    host->setStyleSheet("background: black");
  }
  void TearDown() override { host.reset(); }

  DynamicsGraph* make_popup_graph(int w, int h) {
    // Both vectors end with this function, so the pointers passed on the next line are valid only
    // until it returns. The counts of 10 there must match what the two helpers build.
    const std::vector<GraphAxisEntry> x = popup_x_axis(), y = popup_y_axis();
    DynamicsGraph* g = dynamics_graph_create(host.get(), x.data(), 10, y.data(), 10);
    g->resize(w, h);
    host->show();
    g->show();
    return g;
  }
  static QPoint at(GraphPoint p) { return {p.x, p.y}; }

  FakeClock clock;
  std::unique_ptr<QWidget> host;
};

// Null axes with a count of 0 select the built-in ones, whose range here reaches 20 instead of the
// popups' 10.
TEST_F(DynamicsGraphTest, CreatesWithDefaults) {
  DynamicsGraph* g = dynamics_graph_create(host.get(), nullptr, 0, nullptr, 0);
  EXPECT_EQ(g->size(), QSize(320, 240));
  EXPECT_TRUE(g->active);
  EXPECT_EQ(dynamics_graph_threshold(g), -20.0);
  EXPECT_EQ(dynamics_graph_ratio(g), 2.0);
  EXPECT_EQ(g->curve_color, 0x055E);
  EXPECT_EQ(g->x_axis.size(), 6u);
  EXPECT_EQ(g->range.x_min, -80);
  EXPECT_EQ(g->range.y_max, 20);
  const QFontMetrics fm(g->font);
  EXPECT_EQ(g->label_h, fm.height());
  EXPECT_EQ(g->layout.plot_w, g->layout.plot_h);
  // Below the plot goes a label line plus 2 px, above it 2 px plus half a label. With a label
  // height of 16 that leaves 240 - 16 - 2 - 10 = 212.
  EXPECT_EQ(g->layout.plot_h, 240 - g->label_h - 2 - (2 + g->label_h / 2));
  EXPECT_EQ(g->drag, DYNAMICS_DRAG_NONE);
  // The setters move the corner points at once.
  dynamics_graph_set_threshold(g, -40);
  dynamics_graph_set_ratio(g, 4);
  const DynamicsCorners c = dynamics_corners(g->layout, g->range, -40, 4);
  EXPECT_EQ(g->corners.p1.x, c.p1.x);
  EXPECT_EQ(g->corners.p2.y, c.p2.y);
}

TEST_F(DynamicsGraphTest, ThresholdHandleDragsAlongTheInputAxis) {
  DynamicsGraph* g = make_popup_graph(400, 300);
  int tag = 0;
  dynamics_graph_set_handler(g, count_change, &tag);
  // A reference, so later reads see the graph's current layout rather than a snapshot.
  const DynamicsLayout& l = g->layout;

  QTest::mousePress(g, Qt::LeftButton, {}, at(g->corners.p1) + QPoint(3, -3));
  EXPECT_EQ(g->drag, DYNAMICS_DRAG_THRESHOLD);
  EXPECT_TRUE(g->pending);

  // The integer division can miss -50 slightly: with a plot 100 px wide the pointer is at 33,
  // which gives -80 + 90 * 0.33 = -50.3. The expected value below repeats the same division for
  // that reason.
  QTest::mouseMove(g, QPoint(l.plot_x + l.plot_w / 3, 0));  // -50 dB; the height does not matter
  EXPECT_EQ(g_changes, 1);
  EXPECT_EQ(g_user_data, &tag);
  EXPECT_NEAR(dynamics_graph_threshold(g), -80 + 90.0 * (l.plot_w / 3) / l.plot_w, 1e-9);
  EXPECT_EQ(g->corners.p1.x, l.plot_x + (l.plot_w / 3));

  QTest::mouseMove(g, QPoint(-100, 50));  // beyond the left edge: x_min
  EXPECT_EQ(g_changes, 2);
  EXPECT_DOUBLE_EQ(dynamics_graph_threshold(g), -80);
  EXPECT_EQ(g->corners.p1.x, g->corners.p0.x);

  QTest::mouseMove(g, QPoint(-50, 50));  // same value: still reported
  EXPECT_EQ(g_changes, 3);
  EXPECT_DOUBLE_EQ(dynamics_graph_threshold(g), -80);

  QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(-50, 50));
  EXPECT_EQ(g->drag, DYNAMICS_DRAG_NONE);
  QTest::mouseMove(g, QPoint(l.plot_x + l.plot_w / 2, 50));
  EXPECT_EQ(g_changes, 3);

  // The redraw runs on the timer and then pauses it.
  clock.advance(100);
  timer_handler();
  EXPECT_FALSE(g->pending);
  EXPECT_TRUE(timer_is_paused(g->timer));
}

TEST_F(DynamicsGraphTest, RatioHandleCountsOnlyAboveTheThresholdPoint) {
  DynamicsGraph* g = make_popup_graph(400, 300);
  dynamics_graph_set_handler(g, count_change, nullptr);
  const DynamicsLayout& l = g->layout;
  // Taken by value before the drag; the threshold does not change in this test, so it remains the
  // base for every slope below.
  const GraphPoint p1 = g->corners.p1;

  QTest::mousePress(g, Qt::LeftButton, {}, at(g->corners.p2));
  ASSERT_EQ(g->drag, DYNAMICS_DRAG_RATIO);

  QTest::mouseMove(g, QPoint(l.plot_x + l.plot_w, p1.y));  // level with p1
  EXPECT_EQ(g_changes, 1);
  // A rise of zero or less gives no usable ratio, so the old one stays, yet the handler is still
  // called.
  EXPECT_EQ(dynamics_graph_ratio(g), 2.0);
  QTest::mouseMove(g, QPoint(l.plot_x + l.plot_w, p1.y + 40));  // below p1
  EXPECT_EQ(g_changes, 2);
  EXPECT_EQ(dynamics_graph_ratio(g), 2.0);

  QTest::mouseMove(g, QPoint(l.plot_x + l.plot_w, p1.y - 1));  // just above: the steepest ratio
  EXPECT_DOUBLE_EQ(dynamics_graph_ratio(g), 20.0);
  const int run = l.plot_x + l.plot_w - p1.x;
  QTest::mouseMove(g, QPoint(0, p1.y - run / 4));  // x does not matter
  // The ratio is run over rise, cut rather than rounded to one decimal. With a run of 90 the rise
  // is 22, and 4.09 becomes 4.0.
  EXPECT_NEAR(dynamics_graph_ratio(g), std::trunc(static_cast<double>(run) / (run / 4) * 10) / 10, 1e-12);
  QTest::mouseMove(g, QPoint(l.plot_x + l.plot_w, -500));  // above the plot: limited to its top
  // The pointer counts as being at plot_y + 1, so that row sets the largest rise.
  EXPECT_NEAR(dynamics_graph_ratio(g), std::trunc(static_cast<double>(run) / (p1.y - l.plot_y - 1) * 10) / 10, 1e-12);
  EXPECT_GE(dynamics_graph_ratio(g), 1.0);
  EXPECT_EQ(g_changes, 5);
  // The right corner follows the new slope.
  EXPECT_EQ(g->corners.p2.y, dynamics_corners(l, g->range, g->threshold, g->ratio).p2.y);
  QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(0, 0));
  EXPECT_EQ(g->drag, DYNAMICS_DRAG_NONE);
}

TEST_F(DynamicsGraphTest, InactiveIgnoresThePointer) {
  DynamicsGraph* g = make_popup_graph(400, 300);
  dynamics_graph_set_handler(g, count_change, nullptr);
  dynamics_graph_set_active(g, false);
  QTest::mousePress(g, Qt::LeftButton, {}, at(g->corners.p1));
  EXPECT_EQ(g->drag, DYNAMICS_DRAG_NONE);
  QTest::mouseMove(g, QPoint(0, 0));
  QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(0, 0));
  EXPECT_EQ(g_changes, 0);
  EXPECT_EQ(dynamics_graph_threshold(g), -20.0);
  dynamics_graph_set_active(g, true);
  QTest::mousePress(g, Qt::LeftButton, {}, at(g->corners.p1));
  EXPECT_EQ(g->drag, DYNAMICS_DRAG_THRESHOLD);
  QTest::mouseRelease(g, Qt::LeftButton, {}, at(g->corners.p1));
}

TEST_F(DynamicsGraphTest, Picture) {
  host->resize(1000, 400);
  DynamicsGraph* on = make_popup_graph(480, 380);
  on->move(10, 10);
  dynamics_graph_set_curve_color(on, 0xFFE0);
  DynamicsGraph* off = make_popup_graph(480, 380);
  off->move(510, 10);
  dynamics_graph_set_curve_color(off, 0xFFE0);
  dynamics_graph_set_threshold(off, -35);
  dynamics_graph_set_ratio(off, 4);
  dynamics_graph_set_active(off, false);
  host->show();
  EXPECT_TRUE(save_shot(host.get(), "dynamics"));
}

}  // namespace
