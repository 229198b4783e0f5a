#pragma once
#include <cstdint>

#include "core/view/graph_draw.h"

// The arithmetic behind the dynamics graph: the square plot, the corner points of a
// limiter's static curve (out = in up to the threshold, slope 1 / ratio above it) and
// what a dragged handle does to threshold and ratio. The widget is ui/widgets/dynamics_graph.h.

constexpr int DYNAMICS_DEFAULT_COUNT = 6;
extern const GraphAxisEntry DYNAMICS_DEFAULT_AXIS[DYNAMICS_DEFAULT_COUNT];  // -80 .. 20 dB

constexpr double DYNAMICS_RATIO_MIN = 1.0;
constexpr double DYNAMICS_RATIO_MAX = 20.0;

struct DynamicsLayout {
  int plot_x, plot_y, plot_w, plot_h;  // square: plot_w == plot_h
  int margin_left, margin_top, margin_right, margin_bottom;
};

struct DynamicsRange {
  double x_min, x_max, y_min, y_max;
};

struct GraphPoint {
  int16_t x, y;
};

// p0 at the left end, p1 at the threshold, p2 at the right end; relative to the widget.
struct DynamicsCorners {
  GraphPoint p0, p1, p2;
};

enum DynamicsDrag : int32_t { DYNAMICS_DRAG_NONE = 0, DYNAMICS_DRAG_THRESHOLD = 1, DYNAMICS_DRAG_RATIO = 2 };

// The square plot, centred in the room left by the labels.
DynamicsLayout dynamics_layout(const GraphFrame& frame);
// Grid-line pixels along a side of the plot (y: down from plot_y for ascending values).
void dynamics_axis_pixels(GraphAxisEntry* axis, int count, int side);
DynamicsCorners dynamics_corners(const DynamicsLayout& layout, const DynamicsRange& range, double threshold,
                                 double ratio);

// Which handle a press at (x, y) grabs: threshold within r of p1 on both axes, else ratio
// within r of p2, else none.
int dynamics_hit(const DynamicsCorners& corners, int r, int x, int y);
// A dragging pointer limited to the plot (x in [plot_x, plot_x + plot_w], y in
// [plot_y + 1, plot_y + plot_h]).
void dynamics_limit_pointer(const DynamicsLayout& layout, int* x, int* y);
// New threshold for the (limited) pointer x; true when it moved by a tenth of a dB or more.
bool dynamics_drag_threshold(const DynamicsLayout& layout, const DynamicsRange& range, int x, double* threshold);
// New ratio (1.0 .. 20.0 in steps of 0.1) for the (limited) pointer y: the run from p1 to
// the right edge over the rise from p1 to the pointer. Only a pointer above p1 counts;
// true when the ratio changed.
bool dynamics_drag_ratio(const DynamicsLayout& layout, GraphPoint p1, int y, double* ratio);
