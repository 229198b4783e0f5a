/*
 * Pins down the whole-number maths that turns levels into fader positions, pixel rows, meter zones
 * and readout text. Levels are in tenths of a dB, so -50 reads as -5.0dB, and fader positions run
 * from 0 to 1000. Each test feeds literal input to free functions and compares exact results, so a
 * change in truncation by a single unit shows up. Results come back as return values or through
 * out pointers, and no test depends on another having run.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/view/fader_law.h"
#include "core/view/meter_math.h"
#include "core/view/strip_math.h"

namespace {

// An entry's position is its index * 1000 / 60, and values between entries are interpolated. -1150
// lies halfway between entries 0 and 1, so it gets half of 16.67, which truncates to 8.
TEST(FaderLaw, PositionOfLevels) {
  struct Case {
    int32_t value;
    int32_t position;
  } cases[] = {
      {-1200, 0},   {100, 1000},  {0, 800},     {-50, 650},  // law entries 0, 60, 48, 39
      {-1300, 0},   {-32768, 0},  {101, 1000},  {5000, 1000},  // beyond the ends
      {-1150, 8},                                              // a tie takes the upper entry, interpolated below it
      {3, 807},     {5, 811},                                  // nearer 0 / nearer 7: both between entries 48 and 49
      {-490, 126},                                             // nearer -483 (entry 8), between entries 7 and 8
      {-3, 791},    {95, 991},                                 // ties again
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fader_position(c.value, fader_law, FADER_LAW_COUNT), c.position) << "value " << c.value;
  }
}

TEST(FaderLaw, EveryEntrySitsOnItsIndexAndPositionsRise) {
  for (int32_t i = 0; i < FADER_LAW_COUNT; ++i)
    EXPECT_EQ(fader_position(fader_law[i], fader_law, FADER_LAW_COUNT), i * 1000 / 60) << "entry " << i;
  // Starting below the lowest position lets the first result, 0, pass. Equal neighbours have to be
  // accepted, because 1301 values share only 1001 positions.
  int32_t last = -1;
  for (int32_t v = -1200; v <= 100; ++v) {
    const int32_t p = fader_position(v, fader_law, FADER_LAW_COUNT);
    ASSERT_GE(p, last) << "value " << v;
    last = p;
  }
}

// Rows grow downwards while positions grow upwards, so the distance is taken from the bottom: row
// 570 gives (571 - 570) * 1000 / 542 = 1 after truncation. Rows outside the travel are held at 0
// or 1000.
TEST(FaderLaw, DragRowToPositionAndLevel) {
  // Travel from row 29 (top) to 571 (bottom).
  struct Case {
    int32_t y;
    int32_t position;
  } rows[] = {{571, 0}, {29, 1000}, {0, 1000}, {-500, 1000}, {900, 0}, {570, 1}, {300, 500}};
  for (const Case& c : rows) EXPECT_EQ(fader_drag_position(c.y, 29, 571), c.position) << "row " << c.y;
  EXPECT_EQ(fader_drag_position(100, 50, 50), -1);  // no travel

  // The way back from position to level. Position 8 is 8 * 60 / 1000 = 0.48 of an entry, so it
  // lies 48 of the 100 steps above -1200, at -1152. Position 500 falls exactly on entry 30.
  struct Level {
    int32_t position;
    int32_t value;
  } levels[] = {{0, -1200}, {1000, 100}, {800, 0}, {650, -50}, {999, 99}, {8, -1152}, {500, -133}, {-5, -1200},
                {1200, 100}};
  for (const Level& l : levels)
    EXPECT_EQ(fader_value_at(l.position, fader_law, FADER_LAW_COUNT), l.value) << "position " << l.position;
}

// Not the exact inverse of the drag: this direction scales by 543 rows, the drag by 542. Position
// 1000 therefore lands on row 28, one above the top of the travel, and 800 on 571 - 434 = 137.
TEST(FaderLaw, RowOfPosition) {
  EXPECT_EQ(fader_position_y(0, 29, 571), 571);
  EXPECT_EQ(fader_position_y(1000, 29, 571), 28);  // the span counts both ends
  EXPECT_EQ(fader_position_y(800, 29, 571), 571 - 800 * 543 / 1000);
}

// Both arrays hold ten entries and are indexed up to FADER_SCALE_COUNT, so they must grow along
// with it.
TEST(FaderLaw, ScaleMarks) {
  const int32_t values[] = {-1200, -500, -400, -300, -200, -100, -50, 0, 50, 100};
  const char* labels[] = {"-∞", "-50", "-40", "-30", "-20", "-10", "-5", "0", "5", "10"};
  for (int32_t i = 0; i < FADER_SCALE_COUNT; ++i) {
    EXPECT_EQ(fader_scale_values[i], values[i]);
    EXPECT_STREQ(fader_scale_label(i), labels[i]);
  }
  // An index past the last label must give an empty string. A null pointer would fail here, as
  // EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(fader_scale_label(10), "");
}

TEST(FaderLaw, Geometry) {
  struct Case {
    int32_t w, h, pad_top, pad_bottom, label_w, knob_w, knob_h;
    // Filled by position, so the numbers follow the member order of FaderGeometry. In the first
    // case the travel is the track 16..583 shortened by half the knob height: 16 + 13 = 29 and 583
    // - 13 + 1 = 571.
    FaderGeometry g;
  } cases[] = {
      // fader-layer strip: normal knob
      {102, 600, 16, 16, 30, 44, 26, {10, 15, 4, 66, 16, 69, 583, 29, 571}},
      // overview: small knob, padding 4
      {60, 300, 4, 4, 20, 30, 18, {10, 8, 4, 40, 4, 43, 295, 13, 287}},
      // a narrow knob: the gap falls back to 4; odd sizes truncate
      {51, 101, 5, 7, 17, 20, 15, {10, 4, 4, 34, 5, 37, 93, 12, 87}},
      // no knob size (unreadable image)
      {130, 130, 16, 16, 30, 0, 0, {10, 4, 4, 80, 16, 83, 113, 16, 114}},
  };
  for (const Case& c : cases) {
    const FaderGeometry g = fader_geometry(c.w, c.h, c.pad_top, c.pad_bottom, c.label_w, c.knob_w, c.knob_h);
    SCOPED_TRACE(c.w);
    EXPECT_EQ(g.tick_len, c.g.tick_len);
    EXPECT_EQ(g.tick_gap, c.g.tick_gap);
    EXPECT_EQ(g.label_gap, c.g.label_gap);
    EXPECT_EQ(g.track_x1, c.g.track_x1);
    EXPECT_EQ(g.track_y1, c.g.track_y1);
    EXPECT_EQ(g.track_x2, c.g.track_x2);
    EXPECT_EQ(g.track_y2, c.g.track_y2);
    EXPECT_EQ(g.travel_top, c.g.travel_top);
    EXPECT_EQ(g.travel_bottom, c.g.travel_bottom);
  }
  const FaderGeometry g = fader_geometry(102, 600, 16, 16, 30, 44, 26);
  // The knob is centred on the track, whose middle is the middle of the room right of the label
  // and its gap: (102 + 30 + 4) / 2 = 68.
  EXPECT_EQ(fader_knob_x(g, 44), 68 - 22);
}

// The expected thresholds sit at 7/12 and 11/12 of the range, truncated: for 0..100 that is 58 and
// 91, for -60..0 it is -60 + 35 and -60 + 55.
TEST(MeterMath, ZoneHeights) {
  int32_t yellow = 0, red = 0;
  meter_thresholds(0, 120, &yellow, &red);
  EXPECT_EQ(yellow, 70);
  EXPECT_EQ(red, 110);
  MeterZones z{};
  ASSERT_TRUE(meter_zones(8, 120, 0, 120, yellow, red, &z));
  EXPECT_EQ(z.green, 70);
  EXPECT_EQ(z.yellow, 40);
  EXPECT_EQ(z.red, 10);
  // Value 60 lights rows 60..119.
  EXPECT_EQ(meter_lit_top(120, 60, 0, 120), 60);

  // The strip's meters: 0..100 over 542 rows.
  meter_thresholds(0, 100, &yellow, &red);
  EXPECT_EQ(yellow, 58);
  EXPECT_EQ(red, 91);
  ASSERT_TRUE(meter_zones(12, 542, 0, 100, yellow, red, &z));
  EXPECT_EQ(z.green, 542 * 58 / 100);
  EXPECT_EQ(z.yellow, 33 * 542 / 100);
  // Red takes what is left, 542 - 314 - 178 = 50 rows. Scaling its own share would give only 48
  // and leave rows uncovered.
  EXPECT_EQ(z.red, 542 - z.green - z.yellow);

  // A range that does not start at 0 keeps its zones.
  meter_thresholds(-60, 0, &yellow, &red);
  EXPECT_EQ(yellow, -25);
  EXPECT_EQ(red, -5);
  ASSERT_TRUE(meter_zones(8, 120, -60, 0, yellow, red, &z));
  EXPECT_EQ(z.green, 70);
  EXPECT_EQ(z.yellow, 40);
  EXPECT_EQ(z.red, 10);
}

// Green and red need at least one row each, but yellow may be empty. With height 2, green gets 70
// * 2 / 120 = 1, yellow 40 * 2 / 120 = 0 and red the last row.
TEST(MeterMath, NoPicturesForEmptyZones) {
  struct Case {
    int32_t w, h, min, max, yellow, red;
    bool ok;
  } cases[] = {
      {0, 120, 0, 120, 70, 110, false},   // no width
      {8, 0, 0, 120, 70, 110, false},     // no height
      {8, -5, 0, 120, 70, 110, false},
      {8, 120, 0, 0, 0, 0, false},        // no range
      {8, 120, 0, 120, 0, 110, false},    // no green rows
      {8, 120, 0, 120, 70, 120, false},   // no red rows
      {8, 1, 0, 120, 70, 110, false},     // green rounds to 0 rows
      {8, 2, 0, 120, 70, 110, true},      // 1 green, 0 yellow, 1 red
      {8, 10, 0, 120, 70, 110, true},
  };
  for (const Case& c : cases) {
    MeterZones z{};
    EXPECT_EQ(meter_zones(c.w, c.h, c.min, c.max, c.yellow, c.red, &z), c.ok) << c.w << " x " << c.h;
    if (c.ok) {
      EXPECT_EQ(z.green + z.yellow + z.red, c.h);
    }
  }
}

// The result is the first lit row counted from the top, so a dark meter returns the full height,
// one past its last row.
TEST(MeterMath, LitTopClampsTheValue) {
  EXPECT_EQ(meter_lit_top(120, 0, 0, 120), 120);
  EXPECT_EQ(meter_lit_top(120, 120, 0, 120), 0);
  EXPECT_EQ(meter_lit_top(120, -40, 0, 120), 120);
  EXPECT_EQ(meter_lit_top(120, 500, 0, 120), 0);
  EXPECT_EQ(meter_lit_top(542, 50, 0, 100), 542 - 271);
}

TEST(StripMath, MeterLayoutPerMode) {
  StripMeterLayout l{};
  ASSERT_TRUE(strip_meter_layout(STRIP_METERS_FOUR, 100, 29, 571, &l));
  EXPECT_EQ(l.count, 4);
  // Four meters of 23 leave 8 of the 100 pixels for gaps: 2 inside each pair and 4 between the
  // pairs.
  const int32_t x4[] = {0, 25, 52, 77};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(l.x[i], x4[i]);
    EXPECT_EQ(l.w[i], 23);
  }
  // The meters reach one row beyond the travel at both ends: 29 - 1 = 28, and 571 - 29 + 2 = 544
  // rows.
  EXPECT_EQ(l.y, 28);
  EXPECT_EQ(l.h, 544);
  EXPECT_EQ(l.holder_pad, 0);
  EXPECT_EQ(l.holder_pct, 24);

  ASSERT_TRUE(strip_meter_layout(STRIP_METERS_TWO, 20, 29, 571, &l));
  EXPECT_EQ(l.count, 2);
  EXPECT_EQ(l.x[0], 0);
  EXPECT_EQ(l.x[1], 12);
  EXPECT_EQ(l.w[0], 8);
  EXPECT_EQ(l.w[1], 8);
  EXPECT_EQ(l.holder_pad, 0);
  EXPECT_EQ(l.holder_pct, 16);

  ASSERT_TRUE(strip_meter_layout(STRIP_METERS_ONE, 20, 13, 287, &l));
  EXPECT_EQ(l.count, 1);
  EXPECT_EQ(l.w[0], -1);  // the whole holder
  EXPECT_EQ(l.holder_pad, 4);
  EXPECT_EQ(l.y, 12);
  EXPECT_EQ(l.h, 276);

  EXPECT_FALSE(strip_meter_layout(3, 100, 29, 571, &l));
  EXPECT_FALSE(strip_meter_layout(-1, 100, 29, 571, &l));
}

// The sign needs care for small levels: -5 / 10 is 0 in whole numbers, so the minus of "-0.5dB"
// can't come from the quotient. Everything at or below -1200 reads as "-∞", while large values
// aren't capped.
TEST(StripMath, Readouts) {
  struct Level {
    int32_t value;
    const char* text;
  } levels[] = {{-50, "-5.0dB"},   {-1199, "-119.9dB"}, {-1200, "-∞"},     {-1500, "-∞"},
                {0, "0.0dB"},      {100, "10.0dB"},     {-5, "-0.5dB"},    {7, "0.7dB"},
                {20000, "2000.0dB"}};
  for (const Level& l : levels) EXPECT_STREQ(strip_level_text(l.value), l.text) << l.value;
  struct Pan {
    int32_t value;
    const char* text;
  } pans[] = {{-30, "L 30%"}, {45, "R 45%"}, {0, "L = R"}, {-100, "L 100%"}, {100, "R 100%"}, {1, "R 1%"}};
  for (const Pan& p : pans) EXPECT_STREQ(strip_pan_text(p.value), p.text) << p.value;
}

}  // namespace
