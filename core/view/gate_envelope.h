#pragma once
#include <cstdint>

#include "core/view/dynamics_curve.h"
#include "core/view/graph_draw.h"

// The arithmetic behind the gate envelope graph: a square plot, the four corners of the
// envelope (rise to the threshold level at x1, hold, fall back to the floor) and what a
// dragged handle does to them. The widget is ui/widgets/gate_graph.h.

constexpr int GATE_DEFAULT_X_COUNT = 7;
extern const GraphAxisEntry GATE_DEFAULT_X_AXIS[GATE_DEFAULT_X_COUNT];  // 0 .. 5000, unlabelled
constexpr int GATE_DEFAULT_Y_COUNT = 7;
extern const GraphAxisEntry GATE_DEFAULT_Y_AXIS[GATE_DEFAULT_Y_COUNT];  // -60 .. 0 dB

struct GateLayout {
  int plot_x, plot_y, plot_w, plot_h;  // square: plot_w == plot_h
};

struct GateShape {
  double level;  // y value of the flat part (dB)
  double x1;     // x value of point 1, divided by 10
  double hold;   // x distance from point 1 to point 2
  double fall;   // x distance from point 2 to point 3
};

struct GatePoints {
  GraphPoint p[4];
};

enum GateHandle : int32_t { GATE_HANDLE_NONE = 0, GATE_HANDLE_1 = 1, GATE_HANDLE_2 = 2, GATE_HANDLE_3 = 3 };

// The plot for a widget of width x height with the given pads and label size ("8888" in
// the font): right of the label column, below half a label, above the x-label band (a
// whole label when any x tick has a label, else half), cut to a square and centred
// along the longer side.
GateLayout gate_layout(int width, int height, int pad_left, int pad_top, int pad_right, int pad_bottom, int label_w,
                       int label_h, bool x_labels);
// Tick pixels along an extent: extent x (value - first) / (last - first), rounded, the
// last tick exactly at the far edge.
void gate_axis_pixels(GraphAxisEntry* axis, int count, int extent);
// P0 at the plot's bottom-left; P1 at (10 x1, level); P2 hold further; P3 fall further on
// the floor. Pixels truncated.
GatePoints gate_points(const GateLayout& layout, const DynamicsRange& range, const GateShape& shape);
// The handle a press grabs: within a square of side `side` centred on P1, else P2, else P3.
int gate_hit(const GatePoints& points, int side, int x, int y);
// A drag of `handle` to (x, y), the pointer first clamped into the plot. Handle 1 moves
// x1 and the level; handle 2 the level and the hold (at least 2); handle 3 the fall (at
// least 2).
void gate_drag(const GateLayout& layout, const DynamicsRange& range, int handle, int x, int y, GateShape* shape);
