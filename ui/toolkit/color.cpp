#include "ui/toolkit/color.h"

// 5- and 6-bit channels widen with rounding, so 31 and 63 become 255 and every step
// lands on the nearest 8-bit value.
QRgb rgb_from_565(uint16_t c) {
  const uint32_t r = ((c >> 11) & 0x1F) * 527 + 23;
  const uint32_t g = ((c >> 5) & 0x3F) * 259 + 33;
  const uint32_t b = (c & 0x1F) * 527 + 23;
  return qRgb(static_cast<int>(r >> 6), static_cast<int>(g >> 6), static_cast<int>(b >> 6));
}

QColor color_from_565(uint16_t c, uint8_t alpha) {
  QColor color = QColor::fromRgb(rgb_from_565(c));
  color.setAlpha(alpha);
  return color;
}

uint16_t color_to_565(QRgb rgb) {
  const uint32_t r = (static_cast<uint32_t>(qRed(rgb)) * 31 + 127) / 255;
  const uint32_t g = (static_cast<uint32_t>(qGreen(rgb)) * 63 + 127) / 255;
  const uint32_t b = (static_cast<uint32_t>(qBlue(rgb)) * 31 + 127) / 255;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}
