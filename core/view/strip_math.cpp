/*
 * Computes where a channel strip's meters go and the texts for its level and pan, shifting values
 * into the unsigned codes format_value takes where they fit.
 */
#include "core/view/strip_math.h"

#include "core/model/format_buffer.h"
#include "core/model/value_format.h"

bool strip_meter_layout(int32_t mode, int32_t holder_w, int32_t travel_top, int32_t travel_bottom,
                        StripMeterLayout* out) {
  StripMeterLayout l{};
  l.y = travel_top - 1;
  l.h = travel_bottom - travel_top + 2;
  switch (mode) {
    case STRIP_METERS_ONE:
      l.count = 1;
      l.x[0] = 0;
      l.w[0] = -1;
      l.holder_pad = 4;
      l.holder_pct = 16;
      break;
    case STRIP_METERS_TWO: {
      // A holder 60 px wide gives m = 28, with meters at 0 and 32.
      const int32_t m = (holder_w - 4) / 2;
      l.count = 2;
      l.x[0] = 0;
      l.x[1] = m + 4;
      l.w[0] = l.w[1] = m;
      l.holder_pct = 16;
      break;
    }
    case STRIP_METERS_FOUR: {
      // Two pairs: 2 px inside a pair, 4 px between the pairs.
      const int32_t m = (holder_w - 8) / 4;
      // With 60 px, m is 13 and the meters start at 0, 15, 32 and 47, ending at 60.
      l.count = 4;
      l.x[0] = 0;
      l.x[1] = m + 2;
      l.x[2] = 2 * m + 6;
      l.x[3] = 3 * m + 8;
      for (int32_t i = 0; i < 4; ++i) l.w[i] = m;
      l.holder_pct = 24;
      break;
    }
    default:
      return false;
  }
  if (out) *out = l;
  return true;
}

const char* strip_level_text(int32_t tenths_db) {
  // This also rules out negative codes: -1199 becomes 1 below, and -50 becomes 1150.
  if (tenths_db < -1199) return format_into_buffer("-∞");
  // The fader-level encoding (tenths of a dB plus 1200 in 14 bits) formats the same text.
  if (tenths_db + 1200 <= 0x3FFF) return format_value(14, static_cast<uint16_t>(tenths_db + 1200));
  return format_into_buffer("%.1fdB", tenths_db / 10.0);
}

const char* strip_pan_text(int32_t pan) {
  if (pan < -100) pan = -100;
  if (pan > 100) pan = 100;
  // After clamping the code lies in 0..200: -30 gives 70.
  return format_value(2, static_cast<uint16_t>(pan + 100));
}
