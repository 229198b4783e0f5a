#pragma once
#include <QFont>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/view/eq_response.h"
#include "ui/widgets/graph_widget.h"

// EQ curve graph: the summed frequency response of a high-pass point, a low-pass point
// and any number of band points over a log frequency axis. Points are dragged with the
// pointer; each change is reported to the owner's handler. Responses are recomputed on a
// 100 ms timer of the core timer service, so a burst of changes costs one computation.

struct Timer;
class EqGraph;

// Called while the user drags a point (after the point's values were set).
using EqGraphHandler = void (*)(EqGraph* graph, EqPoint* point, void* user_data);

constexpr int EQ_GRAPH_DEFAULT_WIDTH = 304;
constexpr int EQ_GRAPH_DEFAULT_HEIGHT = 140;

// The graph's state is a plain record; use the eq_graph_* functions to change it.
class EqGraph : public GraphWidget {
 public:
  explicit EqGraph(QWidget* parent);
  ~EqGraph() override;

  EqGraphHandler handler = nullptr;
  void* user_data = nullptr;
  uint8_t fill_opacity = 102;
  uint16_t curve_color = 0xF206;
  uint16_t bg_color = 0x0000;
  int16_t pad_left = 2, pad_top = 2, pad_right = 2, pad_bottom = 2;
  int label_w = 0, label_h = 0;
  int label_gap = 4;
  EqLayout layout{};
  double g_min = -12, g_max = 12;
  std::vector<EqColumn> columns;
  std::vector<GraphAxisEntry> x_axis, y_axis;
  std::unique_ptr<EqPoint> highpass, lowpass;
  std::vector<std::unique_ptr<EqPoint>> bands;
  std::vector<int16_t> sum;  // curve height per column, pixels above the plot bottom
  EqPoint* selected = nullptr;
  bool dragging = false;
  int next_id = 1;

 protected:
  void relayout_graph() override;
  void render_frame() override;
  void on_timer() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// Axes of nullptr copy the default ones (14 Hz .. 24 kHz; -12 .. +12 dB).
EqGraph* eq_graph_create(QWidget* parent, const GraphAxisEntry* x_axis, int x_count, const GraphAxisEntry* y_axis,
                         int y_count);
void eq_graph_set_handler(EqGraph* graph, EqGraphHandler handler, void* user_data);
void eq_graph_set_curve_color(EqGraph* graph, uint16_t color);
void eq_graph_set_bg_color(EqGraph* graph, uint16_t color);
// The scale font; label sizes and the plot follow it.
void eq_graph_set_font(EqGraph* graph, const QFont& font);

// The point's id, or -1 when the graph already has that point.
int eq_graph_add_highpass(EqGraph* graph, double frequency, int shape);
int eq_graph_add_lowpass(EqGraph* graph, double frequency, int shape);
int eq_graph_add_band(EqGraph* graph, double frequency, double gain, double q);
EqPoint* eq_graph_highpass(EqGraph* graph);
EqPoint* eq_graph_lowpass(EqGraph* graph);
EqPoint* eq_graph_band(EqGraph* graph, int index);  // nullptr out of range
int eq_graph_band_count(const EqGraph* graph);

// Each setter compares the value x 100, rounded, with the stored one; a change marks the
// point dirty and schedules a recomputation.
void eq_point_set_frequency(EqPoint* point, double hz);
void eq_point_set_gain(EqPoint* point, double db);
void eq_point_set_q(EqPoint* point, double q);
void eq_point_set_shape(EqPoint* point, int code);
double eq_point_frequency(const EqPoint* point);
double eq_point_gain(const EqPoint* point);
double eq_point_q(const EqPoint* point);
int eq_point_kind(const EqPoint* point);
