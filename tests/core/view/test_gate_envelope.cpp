/*
 * Checks the maths of a gate curve editor: a square plot is fitted into the widget, a shape
 * becomes four points in it, and dragging a handle turns pixels back into shape values. Layout
 * comes first, since both the points and the drags are measured from its plot rectangle. The tests
 * build that rectangle by hand, so a layout error doesn't spread to them.
 */
#include "core/view/gate_envelope.h"

#include <gtest/gtest.h>

namespace {

constexpr DynamicsRange RANGE{0, 5000, -120, 0};

TEST(GateEnvelope, PlotIsSquareAndCentredAlongTheLongerSide) {
  struct Case {
    const char* what;
    int w, h;
    bool x_labels;
    GateLayout expect;
  };
  // Pads 2, label 40 x 20: left edge 46, top edge 12; the band below is 20 or 10.
  const Case cases[] = {
      {"wide: cut in width, centred", 400, 240, false, {46 + (342 - 216) / 2, 12, 216, 216}},
      {"tall: cut in height, centred", 200, 400, false, {46, 12 + (376 - 142) / 2, 142, 142}},
      {"labelled x ticks take a whole label", 400, 240, true, {46 + (342 - 206) / 2, 12, 206, 206}},
      {"already square", 314, 280, false, {46, 12, 256, 256}},
      {"too small: empty, not negative", 40, 20, false, {46, 12, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GateLayout l = gate_layout(c.w, c.h, 2, 2, 2, 2, 40, 20, c.x_labels);
    EXPECT_EQ(l.plot_w, l.plot_h);
    EXPECT_EQ(l.plot_x, c.expect.plot_x);
    EXPECT_EQ(l.plot_y, c.expect.plot_y);
    // The height needs no check of its own, as it was already found equal to the width.
    EXPECT_EQ(l.plot_w, c.expect.plot_w);
  }
}

TEST(GateEnvelope, TickPixelsEndExactlyAtTheFarEdge) {
  GraphAxisEntry axis[GATE_DEFAULT_X_COUNT];
  // Works on a copy because gate_axis_pixels writes the pixel into each entry.
  for (int i = 0; i < GATE_DEFAULT_X_COUNT; ++i) axis[i] = GATE_DEFAULT_X_AXIS[i];
  gate_axis_pixels(axis, GATE_DEFAULT_X_COUNT, 217);
  // Sixths of 217, rounded to nearest: the middle tick is 108.5 and becomes 109.
  const int expect[] = {0, 36, 72, 109, 145, 181, 217};
  for (int i = 0; i < GATE_DEFAULT_X_COUNT; ++i) EXPECT_EQ(axis[i].pixel, expect[i]) << i;
}

TEST(GateEnvelope, PointsAndHandleSquares) {
  const GateLayout l{50, 10, 200, 200};
  // Members are level, x1, hold and fall. x1 counts in tens on the x axis while hold and fall are
  // lengths added to it, so the points lie at 800, 3100 and 4600.
  const GateShape s{-60, 80, 2300, 1500};
  const GatePoints p = gate_points(l, RANGE, s);
  // x of v = 50 + 200 v / 5000; y of -60 dB = 10 + 200 - 100.
  EXPECT_EQ(p.p[0].x, 50);
  EXPECT_EQ(p.p[0].y, 210);
  EXPECT_EQ(p.p[1].x, 50 + 32);
  EXPECT_EQ(p.p[1].y, 110);
  EXPECT_EQ(p.p[2].x, 50 + 124);
  EXPECT_EQ(p.p[2].y, 110);
  EXPECT_EQ(p.p[3].x, 50 + 184);
  EXPECT_EQ(p.p[3].y, 210);
  struct Hit {
    int x, y, handle;
  };
  const Hit hits[] = {
      {82, 110, 1}, {82 + 8, 110 - 8, 1}, {82 + 9, 110, 0},  // side 16: half 8 each way
      {174, 118, 2}, {234, 210, 3}, {50, 210, 0},           {150, 110, 0},
  };
  for (const Hit& h : hits) EXPECT_EQ(gate_hit(p, 16, h.x, h.y), h.handle) << h.x << "," << h.y;
}

TEST(GateEnvelope, DragsMoveTheirValuesWithTheMinimumOfTwo) {
  const GateLayout l{50, 10, 200, 200};
  struct Case {
    const char* what;
    int handle, x, y;
    GateShape expect;
  };
  const GateShape start{-60, 80, 2300, 1500};
  const Case cases[] = {
      {"handle 1 moves x1 and level", 1, 50 + 40, 60, {-30, 100, 2300, 1500}},
      {"handle 1 clamped into the plot", 1, 0, 0, {0, 0, 2300, 1500}},
      {"handle 2 moves level and hold", 2, 50 + 100, 160, {-90, 80, 1700, 1500}},
      {"handle 2 left of point 1: hold 2", 2, 50 + 10, 110, {-60, 80, 2, 1500}},
      {"handle 3 moves the fall only", 3, 50 + 200, 20, {-60, 80, 2300, 1900}},
      {"handle 3 left of point 2: fall 2", 3, 50 + 20, 210, {-60, 80, 2300, 2}},
      {"no handle: nothing", 0, 60, 60, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so drags don't add up. Handle 2 at 100 pixels means
    // 2500, and 2500 - 800 leaves a hold of 1700.
    GateShape s = start;
    gate_drag(l, RANGE, c.handle, c.x, c.y, &s);
    EXPECT_DOUBLE_EQ(s.level, c.expect.level);
    EXPECT_DOUBLE_EQ(s.x1, c.expect.x1);
    EXPECT_DOUBLE_EQ(s.hold, c.expect.hold);
    EXPECT_DOUBLE_EQ(s.fall, c.expect.fall);
  }
}

}  // namespace
