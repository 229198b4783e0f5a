#pragma once
#include <QColor>
#include <cstdint>

#include "core/view/graph_draw.h"

// A QColor of an RGB565 colour with an 8-bit opacity, for the graphs' QPainter work.
inline QColor graph_color(uint16_t color, int opacity = 255) {
  QColor c = QColor::fromRgb(rgb565_to_rgb888(color));
  c.setAlpha(opacity);
  return c;
}
