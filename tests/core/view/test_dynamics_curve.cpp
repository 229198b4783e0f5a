#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/view/dynamics_curve.h"

namespace {

// The limiter popups' axes: -80 .. 10 dB in steps of 10 on both.
std::vector<GraphAxisEntry> popup_axis() {
  std::vector<GraphAxisEntry> axis;
  for (int v = -80; v <= 10; v += 10) axis.push_back({static_cast<double>(v), "", 0});
  return axis;
}

const DynamicsRange POPUP_RANGE{-80, 10, -80, 10};

TEST(DynamicsCurve, SquarePlotCentredInTheSpareRoom) {
  // Wide: the spare width goes to the left and right margins.
  DynamicsLayout l = dynamics_layout({320, 240, 2, 2, 2, 2, 27, 17, 4});
  EXPECT_EQ(l.plot_w, 211);
  EXPECT_EQ(l.plot_h, 211);
  EXPECT_EQ(l.margin_left, 33);
  EXPECT_EQ(l.margin_right, 33);
  EXPECT_EQ(l.plot_x, 33 + 33);
  EXPECT_EQ(l.plot_y, 10);
  // Tall: to the top and bottom margins; an odd spare puts the extra pixel at the bottom.
  l = dynamics_layout({200, 400, 2, 2, 2, 2, 27, 16, 4});
  EXPECT_EQ(l.plot_w, 200 - 8 - 2 - 33);
  EXPECT_EQ(l.plot_h, l.plot_w);
  const int spare = (400 - 16 - 2 - 10) - l.plot_w;
  EXPECT_EQ(l.margin_top, spare / 2);
  EXPECT_EQ(l.margin_bottom, spare - spare / 2);
  EXPECT_EQ(l.plot_y, 10 + spare / 2);
  EXPECT_EQ(l.plot_x, 33);
}

TEST(DynamicsCurve, AxisPixels) {
  std::vector<GraphAxisEntry> axis = popup_axis();
  dynamics_axis_pixels(axis.data(), static_cast<int>(axis.size()), 211);
  EXPECT_EQ(axis[0].pixel, 0);
  EXPECT_EQ(axis[1].pixel, std::lround(211.0 / 9));
  EXPECT_EQ(axis[4].pixel, std::lround(211.0 * 4 / 9));
  EXPECT_EQ(axis[9].pixel, 211);
}

// Reads a corner back as dB on the popup axes.
double in_db(const DynamicsLayout& l, int x) { return -80 + 90.0 * (x - l.plot_x) / l.plot_w; }
double out_db(const DynamicsLayout& l, int y) { return -80 + 90.0 * (l.plot_y + l.plot_h - y) / l.plot_h; }

TEST(DynamicsCurve, CornerPointsForThresholdMinus20Ratio2) {
  for (int side : {211, 300, 451}) {
    SCOPED_TRACE(side);
    const DynamicsLayout l{50, 10, side, side, 0, 0, 0, 0};
    const DynamicsCorners c = dynamics_corners(l, POPUP_RANGE, -20, 2);
    const double px = 90.0 / side;  // dB per pixel
    EXPECT_NEAR(in_db(l, c.p0.x), -80, 1e-9);
    EXPECT_NEAR(out_db(l, c.p0.y), -80, 1e-9);
    EXPECT_NEAR(in_db(l, c.p1.x), -20, px / 2);
    EXPECT_NEAR(out_db(l, c.p1.y), -20, px / 2);
    EXPECT_NEAR(in_db(l, c.p2.x), 10, 1e-9);
    EXPECT_NEAR(out_db(l, c.p2.y), -5, px / 2);
    EXPECT_EQ(c.p1.x, 50 + std::lround(60.0 / 90 * side));
    EXPECT_EQ(c.p2.y, 10 + side - std::lround(75.0 / 90 * side));
  }
  // Ratio 1 is the identity line all the way.
  const DynamicsLayout l{0, 0, 90, 90, 0, 0, 0, 0};
  const DynamicsCorners c = dynamics_corners(l, POPUP_RANGE, -50, 1);
  EXPECT_EQ(c.p2.x, 90);
  EXPECT_EQ(c.p2.y, 0);
  EXPECT_EQ(c.p1.x, 30);
  EXPECT_EQ(c.p1.y, 60);
}

TEST(DynamicsCurve, HandleHits) {
  const DynamicsCorners c{{0, 100}, {60, 40}, {90, 25}};
  EXPECT_EQ(dynamics_hit(c, 8, 60, 40), DYNAMICS_DRAG_THRESHOLD);
  EXPECT_EQ(dynamics_hit(c, 8, 68, 32), DYNAMICS_DRAG_THRESHOLD);
  EXPECT_EQ(dynamics_hit(c, 8, 69, 40), DYNAMICS_DRAG_NONE);
  EXPECT_EQ(dynamics_hit(c, 8, 90, 25), DYNAMICS_DRAG_RATIO);
  EXPECT_EQ(dynamics_hit(c, 8, 82, 33), DYNAMICS_DRAG_RATIO);
  EXPECT_EQ(dynamics_hit(c, 8, 0, 100), DYNAMICS_DRAG_NONE);  // p0 has no handle
  // Overlapping handles: the threshold wins.
  const DynamicsCorners near{{0, 100}, {85, 20}, {90, 20}};
  EXPECT_EQ(dynamics_hit(near, 8, 88, 20), DYNAMICS_DRAG_THRESHOLD);
}

TEST(DynamicsCurve, PointerIsLimitedToThePlot) {
  const DynamicsLayout l{50, 10, 200, 200, 0, 0, 0, 0};
  int x = -10, y = -10;
  dynamics_limit_pointer(l, &x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 11);
  x = 999, y = 999;
  dynamics_limit_pointer(l, &x, &y);
  EXPECT_EQ(x, 250);
  EXPECT_EQ(y, 210);
}

TEST(DynamicsCurve, ThresholdDrag) {
  const DynamicsLayout l{50, 10, 180, 180, 0, 0, 0, 0};
  double t = -20;
  EXPECT_TRUE(dynamics_drag_threshold(l, POPUP_RANGE, 50, &t));  // left edge
  EXPECT_DOUBLE_EQ(t, -80);
  EXPECT_TRUE(dynamics_drag_threshold(l, POPUP_RANGE, 230, &t));  // right edge
  EXPECT_DOUBLE_EQ(t, 10);
  EXPECT_TRUE(dynamics_drag_threshold(l, POPUP_RANGE, 51, &t));
  EXPECT_DOUBLE_EQ(t, -79.5);
  t = -79.53;  // same tenth: unchanged
  EXPECT_FALSE(dynamics_drag_threshold(l, POPUP_RANGE, 51, &t));
  EXPECT_DOUBLE_EQ(t, -79.53);
}

TEST(DynamicsCurve, RatioDrag) {
  const DynamicsLayout l{0, 0, 180, 180, 0, 0, 0, 0};
  const GraphPoint p1{120, 60};  // 60 px run to the right edge
  struct Case {
    double before;
    int y;
    bool changed;
    double after;
  } cases[] = {
      {2.0, 60, false, 2.0},   // level with p1: unchanged
      {2.0, 100, false, 2.0},  // below p1: unchanged
      {2.0, 59, true, 20.0},   // just above: steepest is limited to 20
      {2.0, 30, false, 2.0},   // 60 / 30 = 2.0: the same tenth
      {2.0, 20, true, 1.5},    // 60 / 40
      {2.0, 7, true, 1.1},     // 60 / 53 = 1.13 -> 1.1
      {2.0, 1, true, 1.0},     // 60 / 59 = 1.01 -> 1.0
      {2.0, 50, true, 6.0},    // 60 / 10
      {2.0, 57, true, 20.0},   // 60 / 3 = 20
      {2.0, 56, true, 15.0},
  };
  for (const Case& c : cases) {
    double r = c.before;
    EXPECT_EQ(dynamics_drag_ratio(l, p1, c.y, &r), c.changed) << c.y;
    EXPECT_NEAR(r, c.after, 1e-12) << c.y;
  }
  // Threshold at the right edge: no run left, the ratio goes to its floor.
  double r = 4.0;
  EXPECT_TRUE(dynamics_drag_ratio(l, GraphPoint{180, 60}, 10, &r));
  EXPECT_DOUBLE_EQ(r, 1.0);
}

}  // namespace
