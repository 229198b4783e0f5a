/*
 * Draws a gate envelope as a filled four-point curve on a labelled grid and lets the pointer drag
 * its handles. The layout and range come from the widget size, font and axes, the points come from
 * those plus the shape, and each paint redraws the whole frame from them. A drag changes the shape
 * through gate_drag, recomputes the points and then calls the owner's handler. Size and font
 * changes go through relayout, which must run before the points or the picture mean anything.
 */
#include "ui/widgets/gate_graph.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/widgets/graph_color.h"

namespace {

constexpr uint16_t FRAME_COLOR = 0x630C;
constexpr uint16_t GRID_COLOR = 0x4208;
constexpr uint16_t LABEL_COLOR = 0xFFFF;
constexpr uint16_t HANDLE_ACTIVE = 0xFCC0;    // palette orange
constexpr uint16_t HANDLE_INACTIVE = 0x9CF3;  // palette grey
// Opacities out of 255 for the area under the curve: 153 is 60 %, 76 is about 30 %.
constexpr int FILL_ACTIVE = 153, FILL_INACTIVE = 76;
constexpr uint32_t REDRAW_MS = 100;

bool any_label(const std::vector<GraphAxisEntry>& axis) {
  for (const GraphAxisEntry& e : axis)
    if (e.label[0]) return true;
  return false;
}

void recompute(GateGraph* g) { g->points = gate_points(g->layout, g->range, g->shape); }

// The order matters: label sizes feed the layout, the plot size feeds the axis pixels, and layout
// and range feed the points. front() and back() need non-empty axes, which gate_graph_create
// ensures.
void relayout(GateGraph* g) {
  const QFontMetrics fm(g->font);
  g->label_w = fm.horizontalAdvance(QStringLiteral("8888"));
  g->label_h = fm.height();
  g->layout = gate_layout(g->width(), g->height(), g->pad, g->pad, g->pad, g->pad, g->label_w, g->label_h,
                          any_label(g->x_axis));
  g->range = {g->x_axis.front().value, g->x_axis.back().value, g->y_axis.front().value, g->y_axis.back().value};
  gate_axis_pixels(g->x_axis.data(), static_cast<int>(g->x_axis.size()), g->layout.plot_w);
  gate_axis_pixels(g->y_axis.data(), static_cast<int>(g->y_axis.size()), g->layout.plot_h);
  recompute(g);
  g->laid_out_size = g->size();
  g->update();
}

void draw(GateGraph* g) {
  if (g->frame.size() != g->size()) g->frame = QImage(g->size(), QImage::Format_RGB16);
  g->frame.fill(graph_color(g->bg_color));
  const GateLayout& l = g->layout;
  QPainter p(&g->frame);
  p.setFont(g->font);
  const QFontMetrics fm(g->font);
  const int bottom = l.plot_y + l.plot_h;
  // y labels: the highest value at the top line, each centred on its line but the lowest,
  // which stands on the plot bottom.
  const int yc = static_cast<int>(g->y_axis.size());
  p.setPen(graph_color(LABEL_COLOR));
  for (int i = 0; i < yc; ++i) {
    const GraphAxisEntry& e = g->y_axis[i];
    if (!e.label[0]) continue;
    const int line = bottom - e.pixel;
    // With a label height of 16, the lowest label fills the 16 rows above its line, while the
    // others start 8 rows above theirs.
    const int top = i == 0 ? line - g->label_h : line - g->label_h / 2;
    p.drawText(QRect(g->pad, top, g->label_w, g->label_h), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromUtf8(e.label));
  }
  for (const GraphAxisEntry& e : g->x_axis) {
    if (!e.label[0]) continue;
    const QString text = QString::fromUtf8(e.label);
    const int w = fm.horizontalAdvance(text);
    p.drawText(QRect(l.plot_x + e.pixel - w / 2, bottom, w, g->label_h), Qt::AlignCenter, text);
  }
  const int xc = static_cast<int>(g->x_axis.size());
  for (int i = 0; i < xc; ++i) {
    p.setPen(graph_color(i == 0 || i == xc - 1 ? FRAME_COLOR : GRID_COLOR));
    p.drawLine(l.plot_x + g->x_axis[i].pixel, l.plot_y, l.plot_x + g->x_axis[i].pixel, bottom);
  }
  for (int i = 0; i < yc; ++i) {
    p.setPen(graph_color(i == 0 || i == yc - 1 ? FRAME_COLOR : GRID_COLOR));
    p.drawLine(l.plot_x, bottom - g->y_axis[i].pixel, l.plot_x + l.plot_w, bottom - g->y_axis[i].pixel);
  }

  p.save();
  // One more than the plot size because grid lines lie on both ends: a plot 300 wide covers 301
  // columns. The clip keeps the fill and the curve off the labels.
  p.setClipRect(QRect(l.plot_x, l.plot_y, l.plot_w + 1, l.plot_h + 1));
  p.setRenderHint(QPainter::Antialiasing, true);
  const GraphPoint* pt = g->points.p;
  QPainterPath area;
  area.moveTo(pt[0].x, bottom + 1);
  for (int i = 0; i < 4; ++i) area.lineTo(pt[i].x + 0.5, pt[i].y + 0.5);
  area.lineTo(pt[3].x + 1, bottom + 1);
  area.closeSubpath();
  p.fillPath(area, graph_color(g->indicator_color, g->active ? FILL_ACTIVE : FILL_INACTIVE));
  if (g->active) {
    p.setPen(QPen(graph_color(g->indicator_color), 2));
    QPolygonF line;
    for (int i = 0; i < 4; ++i) line << QPointF(pt[i].x + 0.5, pt[i].y + 0.5);
    p.drawPolyline(line);
  }
  // Drops the clip, so a handle centred on the plot edge is not cut there.
  p.restore();

  p.setRenderHint(QPainter::Antialiasing, true);
  const int r = g->label_h / 2;
  const char* letters[2] = {"D", "T"};
  for (int h = 0; h < 2; ++h) {
    // The handles sit on the two middle points. A label height of 16 gives r = 8 and a 17 x 17
    // letter box around the centre pixel.
    const GraphPoint c = pt[1 + h];
    p.setPen(Qt::NoPen);
    p.setBrush(graph_color(g->active ? HANDLE_ACTIVE : HANDLE_INACTIVE));
    p.drawEllipse(QPointF(c.x + 0.5, c.y + 0.5), r, r);
    p.setPen(graph_color(LABEL_COLOR));
    p.drawText(QRect(c.x - r, c.y - r, 2 * r + 1, 2 * r + 1), Qt::AlignCenter, letters[h]);
  }
}

}  // namespace

GateGraph::GateGraph(QWidget* parent) : GraphWidget(parent, REDRAW_MS) {}
GateGraph::~GateGraph() = default;

void GateGraph::relayout_graph() { relayout(this); }
void GateGraph::render_frame() { draw(this); }

void GateGraph::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !active) return;
  const QPoint pos = event->position().toPoint();
  grabbed = gate_hit(points, label_h, pos.x(), pos.y());
  schedule();
}

void GateGraph::mouseMoveEvent(QMouseEvent* event) {
  if (!active || grabbed == GATE_HANDLE_NONE) return;
  const QPoint pos = event->position().toPoint();
  gate_drag(layout, range, grabbed, pos.x(), pos.y(), &shape);
  // Done before the handler runs, so the owner reads points and a level that already match this
  // movement.
  recompute(this);
  if (handler) handler(this, user_data);
  schedule();
}

void GateGraph::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing another button during a drag keeps the handle grabbed.
  if (event->button() == Qt::LeftButton) grabbed = GATE_HANDLE_NONE;
}

GateGraph* gate_graph_create(QWidget* parent, const GraphAxisEntry* x_axis, int x_count, const GraphAxisEntry* y_axis,
                             int y_count) {
  auto* g = new GateGraph(parent);
  // Each axis falls back to its default on its own; a range needs at least two entries.
  if (!x_axis || x_count < 2) {
    x_axis = GATE_DEFAULT_X_AXIS;
    x_count = GATE_DEFAULT_X_COUNT;
  }
  if (!y_axis || y_count < 2) {
    y_axis = GATE_DEFAULT_Y_AXIS;
    y_count = GATE_DEFAULT_Y_COUNT;
  }
  g->x_axis.assign(x_axis, x_axis + x_count);
  g->y_axis.assign(y_axis, y_axis + y_count);
  g->resize(GATE_GRAPH_DEFAULT_WIDTH, GATE_GRAPH_DEFAULT_HEIGHT);
  // Qt holds back the resize event of a widget that is not yet shown, so the layout is made here
  // and the points are valid as soon as the caller has the graph.
  relayout(g);
  return g;
}

void gate_graph_set_handler(GateGraph* graph, GateGraphHandler handler, void* user_data) {
  graph->handler = handler;
  graph->user_data = user_data;
}

void gate_graph_set_active(GateGraph* graph, bool on) {
  graph->active = on;
  // Ends a drag under way even if the button is still down; after reactivation a new press is
  // needed.
  if (!on) graph->grabbed = GATE_HANDLE_NONE;
  graph->update();
}

namespace {
// The value and the points change at once; the picture waits for the redraw timer, so a
// drag that sets the level, x1, hold and fall on every pointer move still redraws at
// most every 100 ms.
void set_shape(GateGraph* g, double GateShape::*field, double v) {
  // Stored as given, without a range check. The handler is not called, so it may use these setters
  // without re-entering itself.
  g->shape.*field = v;
  recompute(g);
  g->schedule();
}
}  // namespace

void gate_graph_set_level(GateGraph* graph, double db) { set_shape(graph, &GateShape::level, db); }
void gate_graph_set_x1(GateGraph* graph, double x1) { set_shape(graph, &GateShape::x1, x1); }
void gate_graph_set_hold(GateGraph* graph, double hold) { set_shape(graph, &GateShape::hold, hold); }
void gate_graph_set_fall(GateGraph* graph, double fall) { set_shape(graph, &GateShape::fall, fall); }
double gate_graph_level(const GateGraph* graph) { return graph->shape.level; }

void gate_graph_set_indicator_color(GateGraph* graph, uint16_t color) {
  graph->indicator_color = color;
  graph->update();
}

void gate_graph_set_font(GateGraph* graph, const QFont& font) {
  graph->font = font;
  // The size is unchanged, so paintEvent would not notice that the label sizes and the plot area
  // have to follow the font.
  relayout(graph);
}
