/*
 * Draws a level curve of two straight segments over a labelled grid, with a threshold handle T and
 * a ratio handle R that can be dragged. relayout turns the widget size, font and axes into a plot
 * area, a value range and axis pixels; recompute_corners then derives the three curve points.
 * Painting and hit testing both read those points, so they must be renewed whenever threshold,
 * ratio or layout changes. Create graphs with dynamics_graph_create: it fills both axes, which
 * relayout needs.
 */
#include "ui/widgets/dynamics_graph.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/base/timer.h"
#include "ui/widgets/graph_color.h"

namespace {

constexpr uint16_t FRAME_COLOR = 0x630C;
constexpr uint16_t GRID_COLOR = 0x4208;
constexpr uint16_t LABEL_COLOR = 0xFFFF;
constexpr uint16_t HANDLE_ACTIVE_COLOR = 0xFCC0;
constexpr uint16_t HANDLE_INACTIVE_COLOR = 0x9CF3;
constexpr uint16_t HANDLE_FILL_COLOR = 0x0000;
constexpr int FILL_ACTIVE_OPACITY = 153;
constexpr int FILL_INACTIVE_OPACITY = 76;
constexpr uint32_t REDRAW_PERIOD_MS = 100;

void recompute_corners(DynamicsGraph* g) {
  g->corners = dynamics_corners(g->layout, g->range, g->threshold, g->ratio);
}

void schedule_redraw(DynamicsGraph* g) { g->schedule(); }

void relayout(DynamicsGraph* g) {
  const QFontMetrics fm(g->font);
  // The label column is sized for three digits in the current font, whatever the labels say.
  g->label_w = static_cast<int16_t>(fm.horizontalAdvance(QStringLiteral("888")));
  g->label_h = static_cast<int16_t>(fm.height());
  const GraphFrame frame{g->width(), g->height(), g->pad_left, g->pad_top, g->pad_right, g->pad_bottom,
                         g->label_w, g->label_h, g->label_gap};
  g->layout = dynamics_layout(frame);
  // The range comes from the first and last entries of each axis, so both axes must be non-empty
  // and in order.
  g->range = {g->x_axis.front().value, g->x_axis.back().value, g->y_axis.front().value, g->y_axis.back().value};
  // Writes the pixel offsets into the axis entries themselves. It needs the plot size, so it comes
  // after dynamics_layout.
  dynamics_axis_pixels(g->x_axis.data(), static_cast<int>(g->x_axis.size()), g->layout.plot_w);
  dynamics_axis_pixels(g->y_axis.data(), static_cast<int>(g->y_axis.size()), g->layout.plot_h);
  recompute_corners(g);
  g->laid_out_size = g->size();
  g->update();
}

// ---- drawing -------------------------------------------------------------------------

void draw_labels(DynamicsGraph* g, QPainter& p) {
  const DynamicsLayout& l = g->layout;
  p.setPen(graph_color(LABEL_COLOR));
  p.setFont(g->font);
  const QFontMetrics fm(g->font);
  const int yc = static_cast<int>(g->y_axis.size());
  for (int i = 0; i < yc; ++i) {
    // The axes are evenly spaced, so the lines read top to bottom carry the labels in reverse.
    const char* text = g->y_axis[yc - 1 - i].label;
    if (!text[0]) continue;
    const int line = l.plot_y + g->y_axis[i].pixel;
    // Labels are centred on their line, except the bottom one, which sits wholly above it to keep
    // clear of the x labels. For a height of 12 and a line at 100, the top is 94 normally and 88
    // at the bottom.
    const int top = i == yc - 1 ? line - g->label_h : line - g->label_h / 2;
    p.drawText(QRect(g->pad_left + l.margin_left, top, g->label_w, g->label_h), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromUtf8(text));
  }
  for (const GraphAxisEntry& e : g->x_axis) {
    if (!e.label[0]) continue;
    const QString text = QString::fromUtf8(e.label);
    const int w = fm.horizontalAdvance(text);
    p.drawText(QRect(l.plot_x + e.pixel - w / 2, l.plot_y + l.plot_h, w, g->label_h), Qt::AlignCenter, text);
  }
}

void draw_grid(DynamicsGraph* g, const PixelTarget& t) {
  const DynamicsLayout& l = g->layout;
  const int xc = static_cast<int>(g->x_axis.size()), yc = static_cast<int>(g->y_axis.size());
  for (int i = 0; i < xc; ++i) {
    const uint16_t color = i == 0 || i == xc - 1 ? FRAME_COLOR : GRID_COLOR;
    pixel_vline(t, l.plot_x + g->x_axis[i].pixel, l.plot_y, l.plot_y + l.plot_h, color);
  }
  for (int i = 0; i < yc; ++i) {
    const int y = l.plot_y + g->y_axis[i].pixel;
    if (i == yc - 1) {
      pixel_hline(t, l.plot_x, l.plot_x + l.plot_w + 1, y, FRAME_COLOR);
    } else {
      // Starts one pixel inside the plot, so a grid line doesn't paint over the left frame line
      // drawn before it.
      pixel_hline(t, l.plot_x + 1, l.plot_x + l.plot_w, y, i == 0 ? FRAME_COLOR : GRID_COLOR);
    }
  }
}

// Moves a point from a pixel's corner to its centre: (10, 20) becomes (10.5, 20.5). An antialiased
// line one pixel wide then fills one row instead of smearing over two.
QPointF centre_of(GraphPoint p) { return QPointF(p.x + 0.5, p.y + 0.5); }

void draw_curve(DynamicsGraph* g, QPainter& p) {
  const DynamicsLayout& l = g->layout;
  const DynamicsCorners& c = g->corners;
  p.save();
  p.setClipRect(QRect(l.plot_x, l.plot_y, l.plot_w + 1, l.plot_h + 1));
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor line = graph_color(g->curve_color);
  // An inactive graph gets no outline, just the fainter fill below.
  if (g->active) {
    p.setPen(QPen(line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({centre_of(c.p0), centre_of(c.p1), centre_of(c.p2)}));
  }
  // The area under both segments in one polygon, so no seam shows at the threshold.
  const double bottom = l.plot_y + l.plot_h + 1;
  QPainterPath area;
  // The fill starts at the left edge of the first point's pixel and ends at the right edge of the
  // last one's, so both end columns are fully covered.
  area.moveTo(c.p0.x, bottom);
  area.lineTo(centre_of(c.p0));
  area.lineTo(centre_of(c.p1));
  area.lineTo(centre_of(c.p2));
  area.lineTo(c.p2.x + 1, bottom);
  area.closeSubpath();
  p.fillPath(area, graph_color(g->curve_color, g->active ? FILL_ACTIVE_OPACITY : FILL_INACTIVE_OPACITY));
  p.restore();
}

void draw_handles(DynamicsGraph* g, QPainter& p) {
  const DynamicsLayout& l = g->layout;
  // The radius follows the font so that the letter fits; mousePressEvent passes the same radius to
  // the hit test.
  const int r = g->label_h / 2;
  p.save();
  // The clip is wider than the plot by one radius on each side, so a handle on the plot's edge is
  // drawn whole.
  p.setClipRect(QRect(l.plot_x - r, l.plot_y - r, l.plot_w + 1 + 2 * r, l.plot_h + 1 + 2 * r));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setFont(g->font);
  const GraphPoint points[2] = {g->corners.p1, g->corners.p2};
  const char* texts[2] = {"T", "R"};
  for (int i = 0; i < 2; ++i) {
    p.setPen(QPen(graph_color(g->active ? HANDLE_ACTIVE_COLOR : HANDLE_INACTIVE_COLOR), 1));
    p.setBrush(graph_color(HANDLE_FILL_COLOR));
    p.drawEllipse(centre_of(points[i]), r, r);
    p.setPen(graph_color(LABEL_COLOR));
    // An odd side keeps the letter centred on the point's pixel: radius 7 gives a square of 15.
    p.drawText(QRect(points[i].x - r, points[i].y - r, 2 * r + 1, 2 * r + 1), Qt::AlignCenter, texts[i]);
  }
  p.restore();
}

void paint_frame(DynamicsGraph* g) {
  if (g->frame.size() != g->size()) g->frame = QImage(g->size(), QImage::Format_RGB16);
  g->frame.fill(graph_color(g->bg_color));
  // The stride is counted in 16-bit pixels and may exceed the width, because QImage pads rows to 4
  // bytes: 101 pixels take 204 bytes, so the stride is 102.
  const PixelTarget all{reinterpret_cast<uint16_t*>(g->frame.bits()), static_cast<int>(g->frame.bytesPerLine() / 2),
                        0, 0, g->width() - 1, g->height() - 1};
  {
    // The scope ends this painter before draw_grid writes to the pixels directly; a second painter
    // then puts the curve and handles over the grid.
    QPainter p(&g->frame);
    draw_labels(g, p);
  }
  draw_grid(g, all);
  QPainter p(&g->frame);
  draw_curve(g, p);
  draw_handles(g, p);
}

}  // namespace

DynamicsGraph::DynamicsGraph(QWidget* parent) : GraphWidget(parent, REDRAW_PERIOD_MS) {}

DynamicsGraph::~DynamicsGraph() = default;

void DynamicsGraph::relayout_graph() { relayout(this); }
void DynamicsGraph::render_frame() { paint_frame(this); }

void DynamicsGraph::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !active) return;
  const QPoint pos = event->position().toPoint();
  drag = dynamics_hit(corners, label_h / 2, pos.x(), pos.y());
  if (drag != DYNAMICS_DRAG_NONE) schedule_redraw(this);
}

void DynamicsGraph::mouseMoveEvent(QMouseEvent* event) {
  if (drag == DYNAMICS_DRAG_NONE || !active) return;
  const QPoint pos = event->position().toPoint();
  int x = pos.x(), y = pos.y();
  // The pointer is limited to the plot first, so a drag that leaves it stops at the edge value.
  dynamics_limit_pointer(layout, &x, &y);
  const bool changed = drag == DYNAMICS_DRAG_THRESHOLD ? dynamics_drag_threshold(layout, range, x, &threshold)
                                                       : dynamics_drag_ratio(layout, corners.p1, y, &ratio);
  // The corners are renewed before the handler runs, so it finds the new value and the curve in
  // step. The handler is called for each move of a drag, even when the value stayed the same.
  if (changed) recompute_corners(this);
  if (handler) handler(this, user_data);
  schedule_redraw(this);
}

void DynamicsGraph::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  drag = DYNAMICS_DRAG_NONE;
  update();
}

DynamicsGraph* dynamics_graph_create(QWidget* parent, const GraphAxisEntry* x_axis, int x_count,
                                     const GraphAxisEntry* y_axis, int y_count) {
  auto* g = new DynamicsGraph(parent);
  // Each axis falls back to the default on its own. Fewer than two entries can't span a range.
  if (!x_axis || x_count < 2) {
    x_axis = DYNAMICS_DEFAULT_AXIS;
    x_count = DYNAMICS_DEFAULT_COUNT;
  }
  if (!y_axis || y_count < 2) {
    y_axis = DYNAMICS_DEFAULT_AXIS;
    y_count = DYNAMICS_DEFAULT_COUNT;
  }
  // The entries are copied because relayout writes pixel offsets into them, and the caller's
  // arrays are const.
  g->x_axis.assign(x_axis, x_axis + x_count);
  g->y_axis.assign(y_axis, y_axis + y_count);
  // The size must be set before relayout, which reads the width and height.
  g->resize(DYNAMICS_GRAPH_DEFAULT_WIDTH, DYNAMICS_GRAPH_DEFAULT_HEIGHT);
  relayout(g);
  return g;
}

void dynamics_graph_set_handler(DynamicsGraph* graph, DynamicsGraphHandler handler, void* user_data) {
  graph->handler = handler;
  graph->user_data = user_data;
}

void dynamics_graph_set_active(DynamicsGraph* graph, bool on) {
  // Switching off during a drag stops it from having effect, since mouseMoveEvent tests this flag
  // as well.
  graph->active = on;
  graph->update();
}

void dynamics_graph_set_threshold(DynamicsGraph* graph, double db) {
  graph->threshold = db;
  // Both the bend and the end of the curve can move with the threshold, so all corners are
  // renewed. The handler is not called for values set from code.
  recompute_corners(graph);
  graph->update();
}

void dynamics_graph_set_ratio(DynamicsGraph* graph, double ratio) {
  graph->ratio = ratio;
  recompute_corners(graph);
  graph->update();
}

double dynamics_graph_threshold(const DynamicsGraph* graph) { return graph->threshold; }
double dynamics_graph_ratio(const DynamicsGraph* graph) { return graph->ratio; }

void dynamics_graph_set_curve_color(DynamicsGraph* graph, uint16_t color) {
  graph->curve_color = color;
  graph->update();
}

void dynamics_graph_set_bg_color(DynamicsGraph* graph, uint16_t color) {
  graph->bg_color = color;
  graph->update();
}

void dynamics_graph_set_font(DynamicsGraph* graph, const QFont& font) {
  graph->font = font;
  // The font sets the label margins and the handle radius, so a repaint alone would not do.
  relayout(graph);
}
