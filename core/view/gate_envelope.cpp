/*
 * Turns a gate shape into pixels, and pointer positions back into a gate shape. gate_layout finds
 * the square plot first; its result feeds gate_points, which places the corners, and gate_drag,
 * which reads a pointer position as axis values and edits the shape. Nothing is kept between
 * calls, so after a drag the points must be computed again before the next gate_hit.
 */
#include "core/view/gate_envelope.h"

#include <algorithm>
#include <cmath>

const GraphAxisEntry GATE_DEFAULT_X_AXIS[GATE_DEFAULT_X_COUNT] = {
    {0, "", 0}, {833, "", 0}, {1666, "", 0}, {2500, "", 0}, {3333, "", 0}, {4166, "", 0}, {5000, "", 0},
};
const GraphAxisEntry GATE_DEFAULT_Y_AXIS[GATE_DEFAULT_Y_COUNT] = {
    {-60, "-60", 0}, {-50, "-50", 0}, {-40, "-40", 0}, {-30, "-30", 0}, {-20, "-20", 0}, {-10, "-10", 0}, {0, "0", 0},
};

GateLayout gate_layout(int width, int height, int pad_left, int pad_top, int pad_right, int pad_bottom, int label_w,
                       int label_h, bool x_labels) {
  GateLayout l{};
  l.plot_x = label_w + 4 + pad_left;
  l.plot_y = label_h / 2 + pad_top;
  l.plot_w = width - label_h / 2 - pad_right - l.plot_x;
  l.plot_h = height - l.plot_y - pad_bottom - (x_labels ? label_h : label_h / 2);
  l.plot_w = std::max(0, l.plot_w);
  l.plot_h = std::max(0, l.plot_h);
  // With width 300, height 200, no pads, a 30 x 16 label and x labels, the plot starts as 258 x
  // 176 at x 34; half of the 82 spare columns moves it to x 75.
  if (l.plot_w > l.plot_h) {
    l.plot_x += (l.plot_w - l.plot_h) / 2;
    l.plot_w = l.plot_h;
  } else {
    l.plot_y += (l.plot_h - l.plot_w) / 2;
    l.plot_h = l.plot_w;
  }
  return l;
}

void gate_axis_pixels(GraphAxisEntry* axis, int count, int extent) {
  if (count < 2) return;
  const double first = axis[0].value, span = axis[count - 1].value - first;
  for (int i = 0; i < count; ++i)
    axis[i].pixel = span != 0 ? static_cast<int32_t>(std::lround(extent * (axis[i].value - first) / span)) : 0;
  axis[count - 1].pixel = extent;
}

namespace {

int x_of(const GateLayout& l, const DynamicsRange& r, double v) {
  return l.plot_x + static_cast<int>(l.plot_w * (v - r.x_min) / (r.x_max - r.x_min));
}
// Screen y grows downwards, so the height is taken from the bottom edge: on -60..0 with plot_y 8
// and plot_h 176, -20 gives 184 - 117 = 67.
int y_of(const GateLayout& l, const DynamicsRange& r, double v) {
  return l.plot_y + l.plot_h - static_cast<int>(l.plot_h * (v - r.y_min) / (r.y_max - r.y_min));
}
// Inverse of x_of up to its truncation; a plot without width yields x_min instead of dividing by
// zero.
double x_value(const GateLayout& l, const DynamicsRange& r, int x) {
  return l.plot_w > 0 ? r.x_min + (r.x_max - r.x_min) * (x - l.plot_x) / l.plot_w : r.x_min;
}
double y_value(const GateLayout& l, const DynamicsRange& r, int y) {
  return l.plot_h > 0 ? r.y_min + (r.y_max - r.y_min) * (l.plot_y + l.plot_h - y) / l.plot_h : r.y_min;
}
GraphPoint point(int x, int y) { return {static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

}  // namespace

GatePoints gate_points(const GateLayout& l, const DynamicsRange& r, const GateShape& s) {
  GatePoints p{};
  const int bottom = l.plot_y + l.plot_h;
  const double v1 = 10 * s.x1;
  const int level = y_of(l, r, s.level);
  p.p[0] = point(l.plot_x, bottom);
  p.p[1] = point(x_of(l, r, v1), level);
  p.p[2] = point(x_of(l, r, v1 + s.hold), level);
  p.p[3] = point(x_of(l, r, v1 + s.hold + s.fall), bottom);
  return p;
}

int gate_hit(const GatePoints& points, int side, int x, int y) {
  const int half = side / 2;
  for (int h = 1; h <= 3; ++h)
    if (std::abs(x - points.p[h].x) <= half && std::abs(y - points.p[h].y) <= half) return h;
  return GATE_HANDLE_NONE;
}

void gate_drag(const GateLayout& l, const DynamicsRange& r, int handle, int x, int y, GateShape* s) {
  x = std::clamp(x, l.plot_x, l.plot_x + l.plot_w);
  y = std::clamp(y, l.plot_y, l.plot_y + l.plot_h);
  const double xv = x_value(l, r, x), yv = y_value(l, r, y);
  switch (handle) {
    case GATE_HANDLE_1:
      // Hold and fall are distances, so points 2 and 3 move along with point 1.
      s->x1 = xv / 10;
      s->level = yv;
      break;
    case GATE_HANDLE_2:
      s->level = yv;
      // With x1 at 50 and the pointer at 1200 the hold becomes 1200 - 500 = 700; left of point 1
      // it stays at 2.
      s->hold = std::max(2.0, xv - 10 * s->x1);
      break;
    case GATE_HANDLE_3: s->fall = std::max(2.0, xv - (10 * s->x1 + s->hold)); break;
    default: break;
  }
}
