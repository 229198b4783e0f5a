#pragma once
#include <QRect>

#include "core/view/tile_geometry.h"

// Areas (inclusive corners) and Qt rectangles describe the same pixels.
inline Area area_from_rect(const QRect& r) {
  return Area{static_cast<int16_t>(r.left()), static_cast<int16_t>(r.top()), static_cast<int16_t>(r.right()),
              static_cast<int16_t>(r.bottom())};
}
inline QRect area_to_rect(const Area& a) { return QRect(QPoint(a.x1, a.y1), QPoint(a.x2, a.y2)); }
