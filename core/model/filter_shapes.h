#pragma once
#include <cstdint>

// Filter shapes (value types 16 high-pass and 17 low-pass): a family (Butterworth,
// Bessel, Linkwitz-Riley) and a slope (12..48 dB/octave). High-pass codes are even; the
// low-pass code of a shape is its high-pass code plus 1.

constexpr int FILTER_FAMILY_COUNT = 3;
constexpr int FILTER_SLOPE_COUNT = 7;

struct FilterShape {
  int family;  // 0 Butterworth, 1 Bessel, 2 Linkwitz-Riley
  int slope;   // slope index 0..6
};

// The shape of a raw value of type 16 or 17; false when the value is no shape of that
// filter (wrong table, or not in the table at all).
bool filter_shape_decode(int type, uint16_t raw, FilterShape* shape);
// The shape of a code of either filter (high-pass table first, then low-pass); false
// when neither holds it.
bool filter_shape_lookup(uint16_t raw, FilterShape* shape);
// The code of a shape for type 16 (high-pass) or 17 (low-pass).
uint16_t filter_shape_code(int type, FilterShape shape);

// Whether stepping may land on a slope (only 12 dB and 24 dB are offered).
bool filter_slope_selectable(int slope);
// "12dB" .. "48dB"; "" outside 0..6.
const char* filter_slope_text(int slope);
// Translated family name; "" outside 0..2.
const char* filter_family_name(int family);
