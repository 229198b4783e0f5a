#pragma once
#include <QFont>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "core/view/dynamics_curve.h"
#include "ui/widgets/graph_widget.h"

// Dynamics curve graph: a limiter's output level over its input level on a square plot,
// with a "T" handle that drags the threshold and an "R" handle that drags the ratio.
// While a handle is dragged the graph reports every pointer movement to its handler
// (the owner then reads threshold and ratio). Inactive, it ignores the pointer and
// draws the curve dimmed.

struct Timer;
class DynamicsGraph;

// Value changed: called on every pointer movement while a handle is dragged.
using DynamicsGraphHandler = void (*)(DynamicsGraph* graph, void* user_data);

constexpr int DYNAMICS_GRAPH_DEFAULT_WIDTH = 320;
constexpr int DYNAMICS_GRAPH_DEFAULT_HEIGHT = 240;

// The graph's state is a plain record; use the dynamics_graph_* functions to change it.
class DynamicsGraph : public GraphWidget {
 public:
  explicit DynamicsGraph(QWidget* parent);
  ~DynamicsGraph() override;

  bool active = true;
  std::vector<GraphAxisEntry> x_axis, y_axis;
  int16_t pad_left = 2, pad_top = 2, pad_right = 2, pad_bottom = 2;
  int16_t label_w = 0, label_h = 0;
  int16_t label_gap = 4;
  DynamicsLayout layout{};
  DynamicsRange range{};
  double threshold = -20.0;
  double ratio = 2.0;
  DynamicsCorners corners{};
  int32_t drag = DYNAMICS_DRAG_NONE;
  uint16_t curve_color = 0x055E;
  uint16_t bg_color = 0x0000;
  DynamicsGraphHandler handler = nullptr;
  void* user_data = nullptr;

 protected:
  void relayout_graph() override;
  void render_frame() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// Axes of nullptr use the default one (-80 .. 20 dB in steps of 20) for that axis.
DynamicsGraph* dynamics_graph_create(QWidget* parent, const GraphAxisEntry* x_axis, int x_count,
                                     const GraphAxisEntry* y_axis, int y_count);
void dynamics_graph_set_handler(DynamicsGraph* graph, DynamicsGraphHandler handler, void* user_data);
void dynamics_graph_set_active(DynamicsGraph* graph, bool on);
void dynamics_graph_set_threshold(DynamicsGraph* graph, double db);
void dynamics_graph_set_ratio(DynamicsGraph* graph, double ratio);
double dynamics_graph_threshold(const DynamicsGraph* graph);
double dynamics_graph_ratio(const DynamicsGraph* graph);
void dynamics_graph_set_curve_color(DynamicsGraph* graph, uint16_t color);
void dynamics_graph_set_bg_color(DynamicsGraph* graph, uint16_t color);
// The scale font; label sizes and the plot follow it.
void dynamics_graph_set_font(DynamicsGraph* graph, const QFont& font);
