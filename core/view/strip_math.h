#pragma once
#include <cstdint>

// The arithmetic of the channel strip: where its meters go beside the fader for each
// meter mode, and the texts of its level and pan readouts. No drawing here.

enum StripMeterMode : int32_t {
  STRIP_METERS_ONE = 0,
  STRIP_METERS_TWO = 1,
  STRIP_METERS_FOUR = 2,
};
constexpr int32_t STRIP_METER_SLOTS = 4;

// The meters of one mode in a holder `holder_w` px wide, lined up with a fader whose knob
// centre runs from travel_top to travel_bottom: each spans travel_top - 1 .. travel_bottom
// + 1. A width of -1 means the whole holder width (mode 0). False for an unknown mode.
struct StripMeterLayout {
  int32_t count;                  // meters the mode shows
  int32_t x[STRIP_METER_SLOTS];
  int32_t w[STRIP_METER_SLOTS];
  int32_t y;
  int32_t h;
  int32_t holder_pad;             // left and right padding of the holder
  int32_t holder_pct;             // width of the holder, percent of the fader row
};
bool strip_meter_layout(int32_t mode, int32_t holder_w, int32_t travel_top, int32_t travel_bottom,
                        StripMeterLayout* out);

// "-5.0dB" for -50 tenths of a dB; "-∞" at or below -120.0 dB. In the shared format buffer.
const char* strip_level_text(int32_t tenths_db);
// "L 30%" for -30, "R 45%" for 45, "L = R" for 0. In the shared format buffer.
const char* strip_pan_text(int32_t pan);
