#include "core/view/meter_math.h"

void meter_thresholds(int32_t min, int32_t max, int32_t* yellow, int32_t* red) {
  // Offsets from the minimum, so that a range that does not start at 0 keeps its zones
  // (the usual ranges 0..100 and 0..120 are not affected).
  const int32_t range = max - min;
  if (yellow) *yellow = min + range * 7 / 12;
  if (red) *red = min + range * 11 / 12;
}

bool meter_zones(int32_t w, int32_t h, int32_t min, int32_t max, int32_t yellow, int32_t red, MeterZones* out) {
  const int32_t range = max - min;
  if (w <= 0 || h <= 0 || range <= 0) return false;
  const int32_t g = static_cast<int32_t>(static_cast<int64_t>(h) * (yellow - min) / range);
  const int32_t y = static_cast<int32_t>(static_cast<int64_t>(red - yellow) * h / range);
  const int32_t r = h - g - y;
  if (g <= 0 || yellow - min <= 0 || r <= 0 || y < 0) return false;
  if (out) *out = MeterZones{g, y, r};
  return true;
}

int32_t meter_lit_top(int32_t h, int32_t value, int32_t min, int32_t max) {
  const int32_t range = max - min;
  if (h <= 0 || range <= 0) return h > 0 ? h : 0;
  if (value < min) value = min;
  if (value > max) value = max;
  return h - static_cast<int32_t>(static_cast<int64_t>(value - min) * h / range);
}
