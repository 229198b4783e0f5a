#pragma once
#include <cstdint>

// The arithmetic of the level meter: its zone thresholds, the heights of its green,
// yellow and red zones, and the first lit row for a value. No drawing here.

// Yellow and red thresholds for a range: 7/12 and 11/12 of the way from min to max
// (70 and 110 for 0..120).
void meter_thresholds(int32_t min, int32_t max, int32_t* yellow, int32_t* red);

// Heights of the three zones of a w x h meter, in rows: green at the bottom, yellow
// above it, red at the top (red takes what the others leave). False when the meter
// cannot have pictures: an empty size or range, or a green zone, yellow threshold or red
// zone of 0 rows or less.
struct MeterZones {
  int32_t green;
  int32_t yellow;
  int32_t red;
};
bool meter_zones(int32_t w, int32_t h, int32_t min, int32_t max, int32_t yellow, int32_t red, MeterZones* out);

// First lit row of a meter h rows high showing `value` (clamped into the range): rows
// above it are drawn unlit, the rest lit. h for the minimum, 0 for the maximum.
int32_t meter_lit_top(int32_t h, int32_t value, int32_t min, int32_t max);
