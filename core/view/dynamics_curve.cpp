/*
 * Converts between decibel values and pixels for a square plot with a bent line through three
 * corners. The layout comes first; corners are computed from it and a range, and a press is tested
 * against them. While dragging, the limited pointer is turned back into a threshold or ratio.
 * Nothing is stored here, so layout and range must be the same ones in both directions.
 */
#include "core/view/dynamics_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

const GraphAxisEntry DYNAMICS_DEFAULT_AXIS[DYNAMICS_DEFAULT_COUNT] = {
    {-80, "-80", 0}, {-60, "-60", 0}, {-40, "-40", 0}, {-20, "-20", 0}, {0, "0", 0}, {20, "20", 0},
};

namespace {

int round_px(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// Cuts the largest square out of the free area and splits the spare length into two margins. With
// 200 by 151 free, the side is 151, the spare 49, the left margin 24 and the right 25, so an odd
// pixel goes right or to the bottom.
DynamicsLayout dynamics_layout(const GraphFrame& f) {
  DynamicsLayout l{};
  l.plot_x = f.pad_left + f.label_w + f.label_gap;
  l.plot_y = f.pad_top + f.label_h / 2;
  const int aw = std::max(0, f.width - f.label_h / 2 - f.pad_right - l.plot_x);
  const int ah = std::max(0, f.height - f.label_h - f.pad_bottom - l.plot_y);
  const int side = std::min(aw, ah);
  const int spare = std::abs(aw - ah);
  if (aw > ah) {
    l.margin_left = spare / 2;
    l.margin_right = spare - spare / 2;
    l.plot_x += l.margin_left;
  } else if (ah > aw) {
    l.margin_top = spare / 2;
    l.margin_bottom = spare - spare / 2;
    l.plot_y += l.margin_top;
  }
  l.plot_w = l.plot_h = side;
  return l;
}

void dynamics_axis_pixels(GraphAxisEntry* axis, int count, int side) {
  if (count < 2) return;
  const double lo = axis[0].value, hi = axis[count - 1].value;
  // Linear between the first and last value, which must differ. For -80 to 20 on a side of 200,
  // the line for -60 lands at 40.
  for (int i = 0; i < count; ++i) axis[i].pixel = round_px(side * (axis[i].value - lo) / (hi - lo));
  axis[count - 1].pixel = side + axis[0].pixel;
}

// Works in heights above the plot's bottom and flips them to screen y at the end. With both axes
// -80 to 20 on 200 pixels, threshold -20 and ratio 4, p1 stands 120 high and p2 at 120 + 80 / 4 =
// 140, which is -10 dB. The ratio must not be zero, nor either range empty.
DynamicsCorners dynamics_corners(const DynamicsLayout& l, const DynamicsRange& r, double threshold, double ratio) {
  const auto sx = [&](double v) { return (v - r.x_min) / (r.x_max - r.x_min) * l.plot_w; };
  const auto sy = [&](double v) { return (v - r.y_min) / (r.y_max - r.y_min) * l.plot_h; };
  // The identity line in pixels, so that unequal axes still show out = in below the threshold.
  const double k = (sy(0) - sy(-10)) / (sx(0) - sx(-10));
  const auto line = [&](double x) { return (x - sx(-10)) * k + sy(-10); };
  const int bottom = l.plot_y + l.plot_h;
  const auto point = [](int x, int y) { return GraphPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)}; };
  DynamicsCorners c;
  c.p0 = point(l.plot_x + round_px(sx(r.x_min)), bottom - round_px(line(sx(r.x_min))));
  c.p1 = point(l.plot_x + round_px(sx(threshold)), bottom - round_px(line(sx(threshold))));
  c.p2 = point(l.plot_x + round_px(sx(r.x_max)),
               bottom - round_px((sx(r.x_max) - sx(threshold)) / ratio + line(sx(threshold))));
  return c;
}

int dynamics_hit(const DynamicsCorners& c, int r, int x, int y) {
  // Tested first, so the threshold handle wins where the two squares overlap.
  if (std::abs(x - c.p1.x) <= r && std::abs(y - c.p1.y) <= r) return DYNAMICS_DRAG_THRESHOLD;
  if (std::abs(x - c.p2.x) <= r && std::abs(y - c.p2.y) <= r) return DYNAMICS_DRAG_RATIO;
  return DYNAMICS_DRAG_NONE;
}

// The inner maximum keeps the bounds of the y clamp in order when the plot is empty; std::clamp
// requires that.
void dynamics_limit_pointer(const DynamicsLayout& l, int* x, int* y) {
  *x = std::clamp(*x, l.plot_x, l.plot_x + l.plot_w);
  *y = std::clamp(*y, l.plot_y + 1, std::max(l.plot_y + 1, l.plot_y + l.plot_h));
}

bool dynamics_drag_threshold(const DynamicsLayout& l, const DynamicsRange& r, int x, double* threshold) {
  if (l.plot_w <= 0) return false;
  const double t = static_cast<double>(x - l.plot_x) * (r.x_max - r.x_min) / l.plot_w + r.x_min;
  // Compared in truncated tenths, so -20.04 and -20.09 count as the same threshold and the old
  // value stays. An accepted value is stored unrounded.
  if (std::trunc(t * 10) == std::trunc(*threshold * 10)) return false;
  *threshold = t;
  return true;
}

bool dynamics_drag_ratio(const DynamicsLayout& l, GraphPoint p1, int y, double* ratio) {
  if (y >= p1.y) return false;  // level with the threshold point or below it: no slope to read
  const int xr = l.plot_x + l.plot_w;
  // A run of 80 pixels over a rise of 30 is 2.67, cut to 2.6. A rise steeper than the run gives
  // less than 1 and is raised to the minimum below.
  double r = std::trunc(static_cast<double>(xr - p1.x) / (p1.y - y) * 10) / 10;
  r = std::clamp(r, DYNAMICS_RATIO_MIN, DYNAMICS_RATIO_MAX);
  if (std::trunc(r * 10) == std::trunc(*ratio * 10)) return false;
  *ratio = r;
  return true;
}
