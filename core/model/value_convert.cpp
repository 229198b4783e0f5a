/*
 * Translates between 16-bit raw encodings and display values, one switch case per encoding, and
 * between display values and knob positions through the type's scale. The two switches mirror each
 * other, so a change to an encoding has to be made in both. Numbers are limited before the
 * narrowing casts, since converting an out-of-range double to an integer is undefined.
 */
#include "core/model/value_convert.h"

#include <cmath>

#include "core/model/param_types.h"

namespace {

// A rounded or truncated raw value limited to what the encoding holds (NaN gives lo).
uint16_t limit_raw(double value, double lo, double hi) {
  // Negated so that NaN, for which >= is false, also ends at lo.
  if (!(value >= lo)) return static_cast<uint16_t>(lo);
  if (value > hi) return static_cast<uint16_t>(hi);
  return static_cast<uint16_t>(value);
}

}  // namespace

double frequency_hz(uint16_t raw) { return (raw & 0x8000) ? (raw & 0x7FFF) / 10.0 : raw; }

double value_to_display(int type, uint16_t raw) {
  switch (type) {
    case 2:  // pan; the nudge keeps later truncation stable
      if (raw > 100) return raw - 100 + 0.001;
      if (raw < 100) return raw - 100 - 0.001;
      return 0.0;
    case 4:
      return -static_cast<double>(raw);
    case 9: {
      const double magnitude = (raw & 0x7FFF) / 10.0;
      return (raw & 0x8000) ? -magnitude : magnitude;
    }
    case 10:
    case 11:
    case 12:
      return raw / 10.0;
    case 32:
      return static_cast<int16_t>(raw) / 10.0;
    case 13:
    case 14:
    case 15:
      // Raw 1200 is 0 dB and raw 0 is -120 dB; the mask keeps bits 14 and 15 out of the level.
      return ((raw & 0x3FFF) - 1200) / 10.0;
    case 18:
    case 19:
    case 20:
      return frequency_hz(raw);
    case 21:
      return (raw - 500) / 10.0;
    case 22:
      return raw / 100.0;
    default:
      return raw;
  }
}

uint16_t display_to_raw(int type, double d) {
  switch (type) {
    case 2:
      // Raw 130 reads as 30.001, truncates to 30 here and returns as 130.
      if (d > 0) return limit_raw(std::trunc(d + 0.001) + 100, 0, 0xFFFF);
      if (d < 0) return limit_raw(std::trunc(d - 0.001) + 100, 0, 0xFFFF);
      return 100;
    case 4:
      return limit_raw(-std::round(d), 0, 0xFFFF);
    case 9: {
      const double r = std::round(10 * d);
      // Sign and magnitude, not two's complement: -3.2 becomes 32 with bit 15 set, 0x8020. A value
      // that rounds to zero carries no sign bit.
      if (r < 0) return static_cast<uint16_t>(limit_raw(-r, 0, 0x7FFF) | 0x8000);
      return limit_raw(r, 0, 0x7FFF);
    }
    case 10:
    case 11:
    case 12:
      return limit_raw(std::round(10 * d), 0, 0xFFFF);
    case 32:  // read back as a signed number
      return static_cast<uint16_t>(static_cast<int16_t>(std::round(std::fmin(std::fmax(10 * d, -32768), 32767))));
    case 13:
    case 14:
    case 15:
      return limit_raw(std::round(10 * d) + 1200, 0, 0x3FFF);
    case 18:
    case 19:
    case 20:
      if (!(d >= 0)) return 0;
      // 19.7 Hz becomes 197 | 0x8000 = 0x80C5. The test comes before rounding, so 99.96 is stored
      // as 1000 flagged tenths and reads back as 100.0.
      if (d < 100) return static_cast<uint16_t>(limit_raw(std::round(10 * d), 0, 0x7FFF) | 0x8000);
      return limit_raw(std::round(d), 0, 0xFFFF);
    case 21: {
      const double r = std::round(10 * d) + 500;
      return r < 1 ? 0 : limit_raw(r, 0, 0xFFFF);
    }
    case 22:
      return limit_raw(std::round(100 * d), 0, 0xFFFF);
    default:
      return limit_raw(std::trunc(d), 0, 0xFFFF);
  }
}

int value_to_position(int type, double display) {
  return static_cast<int>(std::round(param_type_info(type).scale * display));
}

double position_to_display(int type, int position) {
  return static_cast<double>(position) / param_type_info(type).scale;
}
