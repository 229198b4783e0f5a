#pragma once
#include <QWidget>
#include <cstdint>

#include "ui/toolkit/box.h"

// A kind tag kept as a style property of the box, so that code holding any object can
// tell the program's own tiles apart.
constexpr uint16_t STYLE_WIDGET_KIND = 4094;
constexpr int32_t WIDGET_KIND_NONE = 0;
constexpr int32_t WIDGET_KIND_VALUE_BOX = 100;
constexpr int32_t WIDGET_KIND_BAND_BOX = 101;

// 100 for a value box, 101 for a band box, 0 for anything else.
inline int32_t widget_kind(const QWidget* object) {
  const Box* box = box_cast(object);
  return box ? box->style_prop(STYLE_WIDGET_KIND) : WIDGET_KIND_NONE;
}
