#include "model/value_format.h"

namespace {

// Frequencies below 100 Hz are carried in tenths of a hertz with bit 15 set.
double frequency_hz(uint16_t raw) { return (raw & 0x8000) ? (raw & 0x7FFF) / 10.0 : raw; }

}  // namespace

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
