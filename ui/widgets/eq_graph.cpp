/*
 * Keeps a set of filter points, turns them into curve heights per pixel column and paints grid,
 * curves, labels and point circles into a 16-bit image. Setters and add functions store values,
 * mark the point dirty and schedule work; the timer hook then updates the responses and the sum. A
 * change of font or size goes through relayout instead, which rebuilds everything derived from the
 * plot size at once. Pointer events pick a point, feed its new values through the same setters and
 * report to the handler. Painting reads the layout, the sum and the selection, so these have to
 * match each other.
 */
#include "ui/widgets/eq_graph.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstring>

#include "core/base/timer.h"
#include "ui/widgets/graph_color.h"

namespace {

// The colours are 16-bit 5-6-5 values, the pixel format of the frame, so the pixel functions take
// them directly; QPainter calls get them through graph_color.
constexpr uint16_t FRAME_COLOR = 0x738E;
constexpr uint16_t GRID_COLOR = 0x4A49;
constexpr uint16_t LABEL_COLOR = 0xFFFF;
constexpr uint16_t HIGHPASS_COLOR = 0xF800;
constexpr uint16_t LOWPASS_COLOR = 0x001F;
constexpr uint16_t BAND_COLOR = 0xFB37;
constexpr uint16_t SELECTED_COLOR = 0x07E0;
constexpr uint16_t SELECTED_CURVE_COLOR = 0x4A49;
constexpr uint8_t SELECTED_FILL_OPACITY = 127;
constexpr uint16_t INFO_BOX_COLOR = 0xFB37;
constexpr uint8_t INFO_BOX_OPACITY = 76;
constexpr int INFO_LINE_SPACE = 4;
constexpr int GRID_DASH = 4, GRID_GAP = 5;
constexpr uint32_t RECOMPUTE_PERIOD_MS = 100;

// The points in hit-test and summing order: high-pass, low-pass, bands by index.
std::vector<EqPoint*> all_points(EqGraph* g) {
  std::vector<EqPoint*> points;
  points.reserve(g->bands.size() + 2);
  if (g->highpass) points.push_back(g->highpass.get());
  if (g->lowpass) points.push_back(g->lowpass.get());
  for (auto& b : g->bands) points.push_back(b.get());
  return points;
}

// Sizes the sum to the current plot width before it is filled. paint_frame compares that size with
// the layout before it draws the curve.
void recompute_sum(EqGraph* g) {
  std::vector<EqPoint*> points = all_points(g);
  g->sum.assign(static_cast<size_t>(g->layout.plot_w), 0);
  eq_curve_heights(points.data(), static_cast<int>(points.size()), g->layout.plot_w, g->g_min, g->g_max,
                   g->layout.plot_h, g->sum.data());
}

// The responses come first because the sum is built from them.
void recompute(EqGraph* g) {
  std::vector<EqPoint*> points = all_points(g);
  eq_points_update(points.data(), static_cast<int>(points.size()), g->columns.data(), g->layout.plot_w);
  recompute_sum(g);
}

void schedule(EqGraph* g) { g->schedule(); }

// Each step needs the one before: the font gives the label size, that gives the plot rectangle,
// and the plot size gives the axis pixels and the frequency columns. Call it after a change to
// anything that feeds the layout.
void relayout(EqGraph* g) {
  const QFontMetrics fm(g->font);
  // The width reserved for the value scale comes from this sample text, not from the labels in
  // use.
  g->label_w = fm.horizontalAdvance(QStringLiteral("888"));
  g->label_h = fm.height();
  const GraphFrame frame{g->width(), g->height(), g->pad_left, g->pad_top, g->pad_right, g->pad_bottom,
                         g->label_w, g->label_h, g->label_gap};
  g->layout = eq_layout(frame, g->g_min, g->g_max);
  eq_axis_x_pixels(g->x_axis.data(), static_cast<int>(g->x_axis.size()), g->layout.plot_w);
  eq_axis_y_pixels(g->y_axis.data(), static_cast<int>(g->y_axis.size()), g->layout.plot_h);
  // One entry per plot column; eq_columns_compute is told to handle plot_w entries, so the resize
  // has to come first.
  g->columns.resize(static_cast<size_t>(g->layout.plot_w));
  eq_columns_compute(g->columns.data(), g->layout.plot_w);
  // New columns: every response is out of date, not only the dirty ones.
  for (EqPoint* p : all_points(g)) p->dirty = true;
  recompute(g);
  g->laid_out_size = g->size();
  g->update();
}

// Returns a point that the caller must put into one of the graph's unique_ptr members at once. Ids
// start at 1 and count up over all kinds, so they never clash with the -1 that the add functions
// use for a refusal.
EqPoint* new_point(EqGraph* g, int kind, double frequency, double gain, double q, int shape) {
  auto* p = new EqPoint{};
  p->id = g->next_id++;
  p->graph = g;
  p->kind = kind;
  p->frequency = frequency;
  p->gain = gain;
  p->q = q;
  p->shape = shape;
  p->frequency100 = static_cast<int32_t>(std::lround(frequency * 100));
  p->gain100 = static_cast<int32_t>(std::lround(gain * 100));
  p->q100 = static_cast<int32_t>(std::lround(q * 100));
  p->dirty = true;
  schedule(g);
  return p;
}

// Stores a value when its x 100 rounding differs from the stored one.
void set_value(EqPoint* p, double* value, int32_t* rounded, double v) {
  // With 1000 Hz stored as 100000, a new value of 1000.001 also rounds to 100000 and is dropped,
  // while 1000.01 gives 100001 and is taken. The unrounded value is what gets stored.
  const int32_t r = static_cast<int32_t>(std::lround(v * 100));
  if (r == *rounded) return;
  *value = v;
  *rounded = r;
  p->dirty = true;
  schedule(p->graph);
}

// ---- drawing -------------------------------------------------------------------------

void draw_grid(EqGraph* g, const PixelTarget& t) {
  const EqLayout& l = g->layout;
  const int xc = static_cast<int>(g->x_axis.size()), yc = static_cast<int>(g->y_axis.size());
  for (int i = 0; i < xc; ++i) {
    // The first and last axis entries form the frame of the plot, the entries between them the
    // dashed grid.
    const bool edge = i == 0 || i == xc - 1;
    pixel_vline(t, l.plot_x + g->x_axis[i].pixel, l.plot_y, l.plot_y + l.plot_h, edge ? FRAME_COLOR : GRID_COLOR,
                edge ? 0 : GRID_DASH, GRID_GAP);
  }
  for (int i = 0; i < yc; ++i) {
    const bool edge = i == 0 || i == yc - 1;
    const int y = l.plot_y + g->y_axis[i].pixel;
    if (edge) {
      // Frame lines start one pixel further left and end one pixel further right than the grid
      // lines.
      pixel_hline(t, l.plot_x - 1, l.plot_x + l.plot_w + 1, y, FRAME_COLOR);
    } else {
      pixel_hline(t, l.plot_x, l.plot_x + l.plot_w, y, GRID_COLOR, GRID_DASH, GRID_GAP);
    }
  }
}

// Heights count upwards from the plot bottom, so the bottom row is passed as their origin. The row
// zero_px above it is passed along as the base line.
void draw_curve(EqGraph* g, const PixelTarget& plot, const int16_t* heights, uint16_t color, uint8_t opacity) {
  const EqLayout& l = g->layout;
  const int bottom = l.plot_y + l.plot_h;
  pixel_curve(plot, l.plot_x, bottom, heights, l.plot_w, bottom - l.zero_px, color, opacity);
}

void draw_labels(EqGraph* g, QPainter& p) {
  const EqLayout& l = g->layout;
  p.setPen(graph_color(LABEL_COLOR));
  p.setFont(g->font);
  const QFontMetrics fm(g->font);
  const int yc = static_cast<int>(g->y_axis.size());
  for (int k = 0; k < yc; ++k) {
    // The text comes from the opposite end of the axis: with five entries, the line of entry 0
    // carries the label of entry 4.
    const char* text = g->y_axis[yc - 1 - k].label;
    if (!text[0]) continue;
    const int line = l.plot_y + g->y_axis[k].pixel;
    // Labels are centred on their line, but the last one sits wholly above it, since the row of
    // frequency labels begins at the plot bottom. With a label height of 14 and a line at 100, a
    // centred label starts at 93 and the last one at 86.
    const int top = k == yc - 1 ? line - g->label_h : line - g->label_h / 2;
    p.drawText(QRect(g->pad_left, top, g->label_w, g->label_h), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromUtf8(text));
  }
  for (const GraphAxisEntry& e : g->x_axis) {
    if (!e.label[0]) continue;
    const QString text = QString::fromUtf8(e.label);
    const int w = fm.horizontalAdvance(text);
    p.drawText(QRect(l.plot_x + e.pixel - w / 2, l.plot_y + l.plot_h, w, g->label_h), Qt::AlignCenter, text);
  }
}

QRect plot_rect(const EqGraph* g) {
  // One row more than plot_h, so that the bottom line at plot_y + plot_h still belongs to the
  // plot. The clip in paint_frame includes the same row.
  return QRect(g->layout.plot_x, g->layout.plot_y, g->layout.plot_w, g->layout.plot_h + 1);
}

void draw_points(EqGraph* g, QPainter& p) {
  p.save();
  p.setClipRect(plot_rect(g));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setFont(g->font);
  // The circle radius is the label height, the same value that mousePressEvent passes to the hit
  // test. Change both together, or the area that reacts no longer fits the picture.
  const int r = g->label_h;
  int band_number = 0;
  for (EqPoint* pt : all_points(g)) {
    const bool band = pt->kind == EQ_POINT_BAND;
    // Counts bands alone, so the first band reads 1 whether or not the graph has a high-pass or
    // low-pass point.
    if (band) ++band_number;
    const bool sel = pt == g->selected;
    uint16_t color = band ? BAND_COLOR : (pt->kind == EQ_POINT_HIGHPASS ? HIGHPASS_COLOR : LOWPASS_COLOR);
    if (sel) color = SELECTED_COLOR;
    const int opacity = band || sel ? 153 : 255;
    int cx, cy;
    eq_point_centre(*pt, g->layout, g->g_min, g->g_max, &cx, &cy);
    p.setPen(Qt::NoPen);
    p.setBrush(graph_color(color, opacity));
    // Pixel centres: a circle of radius r covers cx - r .. cx + r.
    p.drawEllipse(QPointF(cx + 0.5, cy + 0.5), r + 0.5, r + 0.5);
    const QString text = band ? QString::number(band_number) : QString(pt->kind == EQ_POINT_HIGHPASS ? "H" : "L");
    p.setPen(graph_color(LABEL_COLOR));
    p.drawText(QRect(cx - r, cy - r, 2 * r + 1, 2 * r + 1), Qt::AlignCenter, text);
  }
  p.restore();
}

// Needs a selected point; paint_frame checks that before the call.
void draw_info_box(EqGraph* g, QPainter& p) {
  EqPoint* pt = g->selected;
  p.save();
  p.setClipRect(plot_rect(g));
  int cx, cy;
  eq_point_centre(*pt, g->layout, g->g_min, g->g_max, &cx, &cy);
  const EqBox box = eq_info_box(cx, cy, g->label_h, g->layout);
  // A QRect made from two corners includes both, so x2 and y2 are the last column and row of the
  // box.
  const QRect rect(QPoint(box.x1, box.y1), QPoint(box.x2, box.y2));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(graph_color(INFO_BOX_COLOR, INFO_BOX_OPACITY));
  p.drawRoundedRect(QRectF(rect).adjusted(0, 0, 1, 1), 3, 3);
  char text[64];
  eq_point_label(pt, text, sizeof text);
  p.setPen(graph_color(LABEL_COLOR));
  p.setFont(g->font);
  if (pt->kind == EQ_POINT_BAND) {
    // The band text holds several lines, drawn one by one to control their spacing. With a label
    // height of 14 they start at y1, y1 + 18 and so on.
    int y = box.y1;
    for (const QString& line : QString::fromUtf8(text).split('\n')) {
      p.drawText(QRect(box.x1, y, rect.width(), g->label_h), Qt::AlignLeft | Qt::AlignVCenter, line);
      y += g->label_h + INFO_LINE_SPACE;
    }
  } else {
    p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(text));
  }
  p.restore();
}

// Later layers cover earlier ones: grid, summed curve, curve of the selected point, labels,
// circles, info box. The raw pixel drawing is finished before a QPainter is opened on the same
// image.
void paint_frame(EqGraph* g) {
  if (g->frame.size() != g->size()) g->frame = QImage(g->size(), QImage::Format_RGB16);
  g->frame.fill(graph_color(g->bg_color));
  // The stride is counted in 16-bit pixels and may exceed the width, because QImage pads its lines
  // to 4 bytes. A width of 305 takes 610 bytes, padded to 612, which makes a stride of 306.
  const PixelTarget all{reinterpret_cast<uint16_t*>(g->frame.bits()), static_cast<int>(g->frame.bytesPerLine() / 2),
                        0, 0, g->width() - 1, g->height() - 1};
  const EqLayout& l = g->layout;
  const PixelTarget plot =
      pixel_target_clip(all, l.plot_x, l.plot_y, l.plot_x + l.plot_w - 1, l.plot_y + l.plot_h);

  draw_grid(g, all);
  // Heights of another width are skipped, since draw_curve reads plot_w of them.
  if (static_cast<int>(g->sum.size()) == l.plot_w) draw_curve(g, plot, g->sum.data(), g->curve_color, g->fill_opacity);
  if (g->selected && static_cast<int>(g->selected->response.size()) == l.plot_w) {
    std::vector<int16_t> heights(static_cast<size_t>(l.plot_w));
    // eq_curve_heights takes an array of points; the address of this one pointer serves as an
    // array of length 1.
    const EqPoint* only = g->selected;
    eq_curve_heights(&only, 1, l.plot_w, g->g_min, g->g_max, l.plot_h, heights.data());
    draw_curve(g, plot, heights.data(), SELECTED_CURVE_COLOR, SELECTED_FILL_OPACITY);
  }
  QPainter p(&g->frame);
  draw_labels(g, p);
  draw_points(g, p);
  if (g->selected && g->dragging) draw_info_box(g, p);
}

}  // namespace

EqGraph::EqGraph(QWidget* parent) : GraphWidget(parent, RECOMPUTE_PERIOD_MS) {}

EqGraph::~EqGraph() = default;

void EqGraph::relayout_graph() { relayout(this); }
void EqGraph::render_frame() { paint_frame(this); }
void EqGraph::on_timer() { recompute(this); }

void EqGraph::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  selected = nullptr;
  dragging = false;
  // The first hit wins, so where circles overlap, high-pass goes before low-pass, and both go
  // before the bands.
  for (EqPoint* pt : all_points(this)) {
    int cx, cy;
    eq_point_centre(*pt, layout, g_min, g_max, &cx, &cy);
    if (eq_point_hit(cx, cy, label_h, pos.x(), pos.y())) {
      selected = pt;
      dragging = true;
      break;
    }
  }
  update();
}

void EqGraph::mouseMoveEvent(QMouseEvent* event) {
  // With no plot width there are no columns to turn a pointer position into a frequency.
  if (!dragging || !selected || layout.plot_w <= 0) return;
  const QPoint pos = event->position().toPoint();
  const EqDragValues v = eq_drag_values(selected->kind, pos.x(), pos.y(), layout, columns.data(), g_min, g_max);
  eq_point_set_frequency(selected, v.frequency);
  eq_point_set_gain(selected, v.gain);
  // The setters raise dirty when a rounded value changes, so a pointer move that leaves the point
  // clean is not reported.
  if (selected->dirty && handler) handler(this, selected, user_data);
}

// Dropping the selection also removes the highlight, the point's own curve and the info box from
// the next frame.
void EqGraph::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  selected = nullptr;
  dragging = false;
  update();
}

// An axis with fewer than two entries is replaced as well, because the first and last entries mark
// the ends of the scale. The value axis has to run from lowest to highest: g_min and g_max are
// taken from its two ends.
EqGraph* eq_graph_create(QWidget* parent, const GraphAxisEntry* x_axis, int x_count, const GraphAxisEntry* y_axis,
                         int y_count) {
  auto* g = new EqGraph(parent);
  if (!x_axis || x_count < 2) {
    x_axis = EQ_DEFAULT_X_AXIS;
    x_count = EQ_DEFAULT_X_COUNT;
  }
  if (!y_axis || y_count < 2) {
    y_axis = EQ_DEFAULT_Y_AXIS;
    y_count = EQ_DEFAULT_Y_COUNT;
  }
  g->x_axis.assign(x_axis, x_axis + x_count);
  g->y_axis.assign(y_axis, y_axis + y_count);
  g->g_min = y_axis[0].value;
  g->g_max = y_axis[y_count - 1].value;
  g->resize(EQ_GRAPH_DEFAULT_WIDTH, EQ_GRAPH_DEFAULT_HEIGHT);
  relayout(g);
  return g;
}

void eq_graph_set_handler(EqGraph* graph, EqGraphHandler handler, void* user_data) {
  graph->handler = handler;
  graph->user_data = user_data;
}

void eq_graph_set_curve_color(EqGraph* graph, uint16_t color) {
  graph->curve_color = color;
  graph->update();
}

void eq_graph_set_bg_color(EqGraph* graph, uint16_t color) {
  graph->bg_color = color;
  graph->update();
}

void eq_graph_set_font(EqGraph* graph, const QFont& font) {
  graph->font = font;
  relayout(graph);
}

// The check comes before new_point, so a refused call uses up no id and schedules nothing. Gain
// and q are stored as 0 for this kind.
int eq_graph_add_highpass(EqGraph* graph, double frequency, int shape) {
  if (graph->highpass) return -1;
  graph->highpass.reset(new_point(graph, EQ_POINT_HIGHPASS, frequency, 0, 0, shape));
  return graph->highpass->id;
}

int eq_graph_add_lowpass(EqGraph* graph, double frequency, int shape) {
  if (graph->lowpass) return -1;
  graph->lowpass.reset(new_point(graph, EQ_POINT_LOWPASS, frequency, 0, 0, shape));
  return graph->lowpass->id;
}

int eq_graph_add_band(EqGraph* graph, double frequency, double gain, double q) {
  graph->bands.emplace_back(new_point(graph, EQ_POINT_BAND, frequency, gain, q, 0));
  return graph->bands.back()->id;
}

EqPoint* eq_graph_highpass(EqGraph* graph) { return graph->highpass.get(); }
EqPoint* eq_graph_lowpass(EqGraph* graph) { return graph->lowpass.get(); }

// The returned pointer stays valid when more bands are added: the vector may move its unique_ptrs,
// but the points stay where they are.
EqPoint* eq_graph_band(EqGraph* graph, int index) {
  if (index < 0 || index >= static_cast<int>(graph->bands.size())) return nullptr;
  return graph->bands[static_cast<size_t>(index)].get();
}

int eq_graph_band_count(const EqGraph* graph) { return static_cast<int>(graph->bands.size()); }

void eq_point_set_frequency(EqPoint* point, double hz) { set_value(point, &point->frequency, &point->frequency100, hz); }
void eq_point_set_gain(EqPoint* point, double db) { set_value(point, &point->gain, &point->gain100, db); }
void eq_point_set_q(EqPoint* point, double q) { set_value(point, &point->q, &point->q100, q); }

void eq_point_set_shape(EqPoint* point, int code) {
  if (point->shape == code) return;
  point->shape = code;
  point->dirty = true;
  schedule(point->graph);
}

double eq_point_frequency(const EqPoint* point) { return point->frequency; }
double eq_point_gain(const EqPoint* point) { return point->gain; }
double eq_point_q(const EqPoint* point) { return point->q; }
int eq_point_kind(const EqPoint* point) { return point->kind; }
