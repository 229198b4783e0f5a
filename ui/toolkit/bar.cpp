/*
 * Draws a level bar by mapping values linearly onto the pixels of its content rectangle. Setters
 * clamp to the range and request a repaint; painting derives the lit rectangle from the stored
 * values each time, so no geometry is cached.
 */
#include "ui/toolkit/bar.h"

#include <QPainter>
#include <algorithm>

#include "ui/toolkit/color.h"
#include "ui/toolkit/theme.h"

Bar::Bar(QWidget* parent) : Box(parent) {
  clear_flag(FLAG_CLICKABLE | FLAG_SCROLLABLE);
  obj_set_size(this, 200, 10);
  set_bg_color(THEME_TRACK);
  set_bg_opa(OPA_COVER);
  set_radius(RADIUS_CIRCLE);
  set_bg_color(THEME_ACCENT, PART_INDICATOR);
  set_bg_opa(OPA_COVER, PART_INDICATOR);
  set_radius(RADIUS_CIRCLE, PART_INDICATOR);
}

void Bar::set_range(int32_t min, int32_t max) {
  // Keeps max_ above min_, which the clamps and the division in value_pixel depend on.
  if (min >= max) return;
  min_ = min;
  max_ = max;
  value_ = std::clamp(value_, min_, max_);
  start_ = std::clamp(start_, min_, max_);
  update();
}

void Bar::set_value(int32_t value) {
  value = std::clamp(value, min_, max_);
  if (value == value_) return;
  value_ = value;
  update();
}

void Bar::set_start_value(int32_t value) {
  value = std::clamp(value, min_, max_);
  if (value == start_) return;
  start_ = value;
  update();
}

void Bar::set_mode(uint8_t mode) {
  mode_ = mode;
  update();
}

QRect Bar::track_rect() const { return content_rect(); }

int32_t Bar::value_pixel(int32_t value) const {
  const QRect t = track_rect();
  const int32_t len = horizontal() ? t.width() : t.height();
  // Multiplies in 64 bits before dividing, so large ranges don't overflow the product. With 200
  // pixels and a range of 0 to 100, value 25 gives 50.
  return static_cast<int32_t>(static_cast<int64_t>(len) * (value - min_) / (max_ - min_));
}

int32_t Bar::pixel_value(QPoint local) const {
  const QRect t = track_rect();
  const int32_t len = horizontal() ? t.width() : t.height();
  if (len <= 0) return min_;
  // QRect::bottom() is the last row inside the rectangle, hence the + 1 to measure from the lower
  // edge upwards.
  const int32_t px = horizontal() ? local.x() - t.left() : t.bottom() + 1 - local.y();
  // Adding half the length rounds to the nearest value: 51 of 200 pixels on 0 to 100 gives (5100 +
  // 100) / 200 = 26.
  const int32_t v = min_ + static_cast<int32_t>((static_cast<int64_t>(px) * (max_ - min_) + len / 2) / len);
  return std::clamp(v, min_, max_);
}

QRect Bar::indicator_rect() const {
  const QRect t = track_rect();
  int32_t from = min_;
  if (mode_ == BAR_MODE_SYMMETRICAL && min_ < 0 && max_ > 0) from = 0;
  else if (mode_ == BAR_MODE_RANGE) from = start_;
  // Sorting the two ends keeps the size non-negative when the value lies below the origin.
  // Symmetrical, -50 to 50 over 200 pixels, value -25: a is 50 and b is 100.
  int32_t a = value_pixel(std::min(from, value_));
  int32_t b = value_pixel(std::max(from, value_));
  if (horizontal()) return QRect(t.left() + a, t.top(), b - a, t.height());
  return QRect(t.left(), t.bottom() + 1 - b, t.width(), b - a);
}

void Bar::draw_content(QPainter& painter) {
  const QRect ind = indicator_rect();
  if (ind.width() > 0 && ind.height() > 0) draw_part(painter, QRectF(ind), PART_INDICATOR, effective_opa());
  // Drawn last, so the base content lies over the indicator.
  Box::draw_content(painter);
}
