#pragma once
#include <QWidget>
#include <cstdint>
#include <vector>

#include "core/view/gate_envelope.h"
#include "ui/widgets/graph_widget.h"

// Gate envelope graph: the level a gate opens at, drawn as an envelope rising at x1 to
// the threshold level, holding, and falling back. Three handles drag it; every drag
// movement is reported to the owner's handler. Redraws wait for a 100 ms timer, so a
// drag repaints at most ten times a second. Inactive, it ignores the pointer and is
// drawn dimmed.

class GateGraph;
using GateGraphHandler = void (*)(GateGraph* graph, void* user_data);

constexpr int GATE_GRAPH_DEFAULT_WIDTH = 320;
constexpr int GATE_GRAPH_DEFAULT_HEIGHT = 240;

class GateGraph : public GraphWidget {
 public:
  explicit GateGraph(QWidget* parent);
  ~GateGraph() override;

  bool active = true;
  std::vector<GraphAxisEntry> x_axis, y_axis;
  int pad = 2;
  int label_w = 0, label_h = 0;  // "8888" in the font
  GateLayout layout{};
  DynamicsRange range{};
  GateShape shape{-40, 80, 1000, 1500};
  GatePoints points{};
  int grabbed = GATE_HANDLE_NONE;
  uint16_t indicator_color = 0x07E0;
  uint16_t bg_color = 0x0000;
  GateGraphHandler handler = nullptr;
  void* user_data = nullptr;

 protected:
  void relayout_graph() override;
  void render_frame() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// Axes of nullptr use the defaults (x 0 .. 5000 unlabelled; y -60 .. 0 dB).
GateGraph* gate_graph_create(QWidget* parent, const GraphAxisEntry* x_axis, int x_count, const GraphAxisEntry* y_axis,
                             int y_count);
void gate_graph_set_handler(GateGraph* graph, GateGraphHandler handler, void* user_data);
void gate_graph_set_active(GateGraph* graph, bool on);
void gate_graph_set_level(GateGraph* graph, double db);
void gate_graph_set_x1(GateGraph* graph, double x1);
void gate_graph_set_hold(GateGraph* graph, double hold);
void gate_graph_set_fall(GateGraph* graph, double fall);
double gate_graph_level(const GateGraph* graph);
void gate_graph_set_indicator_color(GateGraph* graph, uint16_t color);
void gate_graph_set_font(GateGraph* graph, const QFont& font);
