#include "ui/widgets/level_meter.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "core/view/meter_math.h"
#include "ui/toolkit/color.h"

LevelMeter::LevelMeter(QWidget* parent) : Box(parent) {
  clear_flag(FLAG_SCROLLABLE);
  obj_set_size(this, 8, 100);
  set_pad_all(0);
  set_bg_opa(OPA_TRANSP);
  set_border_width(0);
  set_radius(0);
}

LevelMeter* meter_create(QWidget* parent) { return new LevelMeter(parent); }

void meter_set_range(LevelMeter* m, int32_t min, int32_t max) {
  if (min >= max) return;
  MeterState& s = m->meter;
  s.min = min;
  s.max = max;
  s.value = std::clamp(s.value, min, max);
  meter_thresholds(min, max, &s.yellow, &s.red);
}

namespace {

// Qt's raster engine hands a copy of more than about 95 rows between image formats to its
// thread pool in slices; for pictures this small the hand-over costs far more than the
// copy itself, so rows are copied in bands below that.
constexpr int BAND_ROWS = 64;

void draw_rows(QPainter& painter, QPoint at, const QImage& image, int from, int to) {
  for (int y = from; y < to; y += BAND_ROWS)
    painter.drawImage(at + QPoint(0, y), image, QRect(0, y, image.width(), std::min(BAND_ROWS, to - y)));
}

}  // namespace

void meter_set_value(LevelMeter* m, int32_t value) {
  MeterState& s = m->meter;
  value = std::clamp(value, s.min, s.max);
  if (value == s.value) return;
  const int32_t old = s.value;
  s.value = value;
  if (s.unlit.isNull() || s.lit.isNull()) {
    m->update();
    return;
  }
  // Only the rows between the old and the new lit top change; none when both values
  // fall on the same row.
  const int h = s.unlit.height();
  const int from = meter_lit_top(h, old, s.min, s.max);
  const int to = meter_lit_top(h, value, s.min, s.max);
  if (from == to) return;
  const QRect a = m->area();
  m->update(QRect(a.left(), a.top() + std::min(from, to), s.unlit.width(), std::abs(to - from)));
}

int32_t meter_value(const LevelMeter* m) { return m->meter.value; }

void meter_rebuild_images(LevelMeter* m) {
  MeterState& s = m->meter;
  s.unlit = QImage();
  s.lit = QImage();
  const QSize size = m->area().size();
  MeterZones z{};
  if (!meter_zones(size.width(), size.height(), s.min, s.max, s.yellow, s.red, &z)) {
    m->setAttribute(Qt::WA_OpaquePaintEvent, false);
    return;
  }
  const int w = size.width();
  const int h = size.height();
  s.unlit = QImage(w, h, QImage::Format_RGB16);
  s.lit = QImage(w, h, QImage::Format_RGB16);
  {
    QPainter p(&s.unlit);
    p.fillRect(QRect(0, 0, w, z.red), color_from_565(COLOR_BLACK));
    p.fillRect(QRect(0, z.red, w, z.yellow), color_from_565(COLOR_BLACK));
    p.fillRect(QRect(0, z.red + z.yellow, w, z.green), color_from_565(COLOR_BLACK));
  }
  {
    QPainter p(&s.lit);
    p.fillRect(QRect(0, 0, w, z.red), color_from_565(COLOR_RED));
    p.fillRect(QRect(0, z.red, w, z.yellow), color_from_565(COLOR_YELLOW));
    p.fillRect(QRect(0, z.red + z.yellow, w, z.green), color_from_565(COLOR_GREEN));
  }
  // The pictures cover the meter: nothing under it needs painting when it changes.
  m->setAttribute(Qt::WA_OpaquePaintEvent, m->ext_draw_size() == 0 && m->effective_opa() == OPA_COVER);
}

void LevelMeter::resizeEvent(QResizeEvent* event) {
  meter_rebuild_images(this);
  Box::resizeEvent(event);
}

void LevelMeter::paintEvent(QPaintEvent* event) {
  if (testAttribute(Qt::WA_OpaquePaintEvent) && effective_opa() < OPA_COVER) {
    // Made see-through since the pictures were made: what lies under must show again.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (parentWidget()) parentWidget()->update(geometry());
  }
  // Only the rows asked for are copied: a new value repaints a few rows of a tall bar.
  const QRect rows = event->rect().translated(0, -area().top());
  paint_top_ = rows.top();
  paint_bottom_ = rows.bottom() + 1;
  Box::paintEvent(event);
  paint_top_ = 0;
  paint_bottom_ = INT32_MAX;
}

void LevelMeter::draw_main(QPainter& painter) {
  Box::draw_main(painter);
  const MeterState& s = meter;
  if (s.unlit.isNull() || s.lit.isNull()) return;
  const QRect a = area();
  const int h = s.unlit.height();
  const int f = meter_lit_top(h, s.value, s.min, s.max);
  const int top = std::max(0, paint_top_);
  const int bottom = std::min(h, paint_bottom_);
  draw_rows(painter, a.topLeft(), s.unlit, top, std::min(f, bottom));
  draw_rows(painter, a.topLeft(), s.lit, std::max(f, top), bottom);
}
