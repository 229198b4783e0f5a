#include "sim/sim_meters.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double TWO_PI = 6.283185307179586;

// Strips that carry nothing (unplugged inputs) sit at the noise floor.
bool strip_idle(int strip) { return strip == 13 || strip == 19 || strip == 20 || strip == 33; }

// The right member of a stereo pair (inputs 8+9, 10+11, 24+25, output buses 4+5, 8+9)
// follows its left member closely.
int pattern_of(int strip) {
  const bool right = strip == 9 || strip == 11 || strip == 25 || strip == 31 || strip == 35;
  return right ? strip - 1 : strip;
}

// A small deterministic flicker that changes every 60 ms.
double flicker(int strip, uint32_t now_ms) {
  uint32_t h = (now_ms / 60) * 2654435761u ^ static_cast<uint32_t>(strip) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return static_cast<double>(h % 300) / 100.0 - 1.5;
}

}  // namespace

int8_t sim_meter_level(int strip, uint32_t now_ms) {
  if (strip < 0 || strip >= STRIP_COUNT) return -128;
  if (strip_idle(strip)) return static_cast<int8_t>(-60 + static_cast<int>(flicker(strip, now_ms)));
  const int p = pattern_of(strip);
  const double t = static_cast<double>(now_ms);
  const double period = 2500.0 + (p * 977) % 4500;  // 2.5 .. 7 s per swell
  const double phase = p * 1.7 + (strip != p ? 0.3 : 0.0);
  const bool output = strip >= STRIP_FIRST_OUTPUT && strip < STRIP_FIRST_EFFECT;
  const double centre = output ? -8.0 : -14.0;  // buses carry the sum, a little hotter
  double level = centre + 9.0 * std::sin(TWO_PI * t / period + phase) +
                 4.0 * std::sin(TWO_PI * t / (period * 0.31) + 2.0 * phase) + flicker(strip, now_ms);
  level = std::clamp(level, -128.0, 18.0);
  return static_cast<int8_t>(std::lround(level));
}

uint16_t sim_meter_word(ParamId id, uint32_t now_ms) {
  auto byte = [now_ms](int strip) {
    return static_cast<uint16_t>(static_cast<uint8_t>(sim_meter_level(strip, now_ms)));
  };
  if (id >= 2 && id <= 14) {
    const int c = 2 * (id - 2);
    return static_cast<uint16_t>(byte(c) | byte(c + 1) << 8);
  }
  if (id == 41 || id == 42) return byte(STRIP_FIRST_EFFECT + (id - 41));
  if (id >= 43 && id <= 47) {
    const int b = 2 * (id - 43);
    return static_cast<uint16_t>(byte(STRIP_FIRST_OUTPUT + b) | byte(STRIP_FIRST_OUTPUT + b + 1) << 8);
  }
  return 0;
}
