/*
 * Checks the equalizer graph from the filter maths to the pixels. eq_columns_compute gives each
 * plot column a frequency with its sine and cosine, eq_point_compute turns a point and these
 * columns into levels in hundredths of a dB, and eq_curve_heights makes pixel heights of them.
 * level_at() takes a shortcut with a single column at an exact frequency, so that filter levels
 * can be compared with theory without the error of the nearest column. The later tests cover
 * layout, dragging, hit areas, the info box and the labels, mostly on one plot of 261 by 112
 * pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/view/eq_response.h"

namespace {

// A column at exactly f, with the angle per sample whose sine and cosine the filter formulas take.
EqColumn column_at(double f) {
  const double w = f * EQ_TWO_PI / EQ_SAMPLE_RATE;
  return {f, std::sin(w), std::cos(w)};
}

// Level in dB of a point of `kind` with the given values at one frequency.
double level_at(int kind, double f0, int shape, double at_hz, double gain = 0, double q = 0) {
  // The level returned has steps of 0.01 dB, as the response is stored in whole hundredths.
  EqPoint p{};
  p.kind = kind;
  p.frequency = f0;
  p.frequency100 = static_cast<int32_t>(std::lround(f0 * 100));
  p.gain = gain;
  p.q = q;
  p.shape = shape;
  const EqColumn c = column_at(at_hz);
  eq_point_compute(&p, &c, 1);
  return p.response[0] / 100.0;
}

EqPoint make_point(int kind, double f, double gain, double q, int shape) {
  EqPoint p{};
  p.kind = kind;
  p.frequency = f;
  p.gain = gain;
  p.q = q;
  p.shape = shape;
  // The integer copies hold hundredths and are rounded, not truncated, because a product such as f
  // * 100 can land just below the whole number.
  p.frequency100 = static_cast<int32_t>(std::lround(f * 100));
  p.gain100 = static_cast<int32_t>(std::lround(gain * 100));
  p.q100 = static_cast<int32_t>(std::lround(q * 100));
  p.dirty = true;
  return p;
}

// Compares distances on the log axis, where 500 Hz and 2 kHz are equally far from 1 kHz.
int nearest_column(const std::vector<EqColumn>& cols, double f) {
  int best = 0;
  for (int j = 1; j < static_cast<int>(cols.size()); ++j) {
    if (std::fabs(std::log(cols[j].frequency / f)) < std::fabs(std::log(cols[best].frequency / f))) best = j;
  }
  return best;
}

TEST(EqResponse, ColumnsSpanTheLogAxisFrom14Hz) {
  std::vector<EqColumn> cols(261);
  eq_columns_compute(cols.data(), 261);
  EXPECT_DOUBLE_EQ(cols[0].frequency, 14.0);
  // Column j stands at j/261 of the log range, so the last one is a step short of the upper end.
  EXPECT_NEAR(cols[260].frequency, std::exp(EQ_LN_F_MIN + 260.0 / 261 * (EQ_LN_F_MAX - EQ_LN_F_MIN)), 1e-9);
  EXPECT_LT(cols[260].frequency, 24000.0);
  // The constant is 2 pi rounded to float precision. EXPECT_DOUBLE_EQ allows only a few units in
  // the last place, so the exact double value of 2 pi would not match.
  const double w = cols[100].frequency * 6.2831854820251465 / 48000;
  EXPECT_DOUBLE_EQ(cols[100].sin_w, std::sin(w));
  EXPECT_DOUBLE_EQ(cols[100].cos_w, std::cos(w));
}

TEST(EqResponse, BandPeaksAtItsFrequencyAndFallsOffOnBothSides) {
  std::vector<EqColumn> cols(1000);
  eq_columns_compute(cols.data(), 1000);
  EqPoint band = make_point(EQ_POINT_BAND, 1000, 6, 1, 0);
  eq_point_compute(&band, cols.data(), 1000);
  EXPECT_FALSE(band.dirty);
  const int peak = nearest_column(cols, 1000);
  // The nearest of the 1000 columns is not exactly at 1 kHz, hence the tolerance of 0.02 dB.
  EXPECT_NEAR(band.response[peak], 600, 2);
  // Neighbours may be equal, since levels are rounded to hundredths and the flanks are nearly flat
  // far from the peak.
  for (int j = 1; j <= peak; ++j) EXPECT_GE(band.response[j], band.response[j - 1]) << j;
  for (int j = peak + 1; j < 1000; ++j) EXPECT_LE(band.response[j], band.response[j - 1]) << j;
  EXPECT_LT(band.response[0], 5);
  EXPECT_LT(band.response[999], 20);
  // The peak column exactly at 1 kHz is the cookbook's +6 dB.
  EXPECT_NEAR(level_at(EQ_POINT_BAND, 1000, 0, 1000, 6, 1), 6.0, 0.005);
  EXPECT_NEAR(level_at(EQ_POINT_BAND, 1000, 0, 1000, -9, 2), -9.0, 0.005);
}

TEST(EqResponse, SumOfOneBandIsItsResponseAsHeights) {
  std::vector<EqColumn> cols(300);
  eq_columns_compute(cols.data(), 300);
  EqPoint band = make_point(EQ_POINT_BAND, 1000, 6, 1, 0);
  // The null entry checks that an unused point is skipped by both the update and the sum.
  EqPoint* points[] = {&band, nullptr};
  eq_points_update(points, 2, cols.data(), 300);
  std::vector<int16_t> heights(300);
  eq_curve_heights(points, 2, 300, -12, 12, 112, heights.data());
  for (int j = 0; j < 300; ++j) {
    // Heights count upwards from the lower gain limit: 6 dB gives (6 + 12) * 112 / 24 = 84.
    EXPECT_EQ(heights[j], std::lround((band.response[j] / 100.0 + 12) * 112 / 24)) << j;
  }
  EXPECT_EQ(heights[0], 56);  // 0 dB: the 0 dB line
}

TEST(EqResponse, FilterLevelsAtTheCutOff) {
  struct Case {
    int code;
    double centi_db;
  } cases[] = {
      {8, -301},  {9, -301},    // Butterworth 12 dB: one section, Q 1/sqrt 2
      {12, -602}, {13, -602},   // Linkwitz-Riley 12 dB: two first-order sections, -3 dB each
      {10, -477}, {11, -477},   // Bessel 12 dB: Q 0.577
      {40, -301}, {41, -301},   // 6 dB
  };
  for (const Case& c : cases) {
    // Even codes are high-pass shapes, and the odd code after each is the matching low-pass.
    const int kind = c.code & 1 ? EQ_POINT_LOWPASS : EQ_POINT_HIGHPASS;
    EXPECT_NEAR(level_at(kind, 1000, c.code, 1000) * 100, c.centi_db, 2) << c.code;
  }
}

// The whole shape table: every listed code has its family's level at the cut-off and its
// slope far into the stop band (high-pass below, low-pass above a low cut-off).
TEST(EqResponse, ShapeTableSlopesAndCutOffLevels) {
  struct Case {
    int high_code;
    int sections;
    double slope;   // dB per octave
    double at_cut;  // dB at the cut-off, NAN when the family gives none to check
  } cases[] = {
      {8, 1, 12, -3.01},  {10, 1, 12, NAN},  {12, 2, 12, -6.02}, {14, 2, 18, -3.01}, {16, 2, 18, NAN},
      {18, 2, 18, -6.02}, {20, 2, 24, -3.01}, {22, 2, 24, NAN},  {24, 2, 24, -6.02}, {26, 4, 48, -3.01},
      {28, 4, 48, NAN},   {30, 4, 48, -6.02}, {40, 1, 6, -3.01},  {42, 1, 6, -3.01},  {44, 1, 6, -3.01},
      {46, 3, 30, -3.01}, {48, 3, 30, NAN},  {50, 3, 30, -6.02}, {52, 3, 36, -3.01}, {54, 3, 36, NAN},
      {56, 4, 36, -6.02}, {58, 4, 42, -3.01}, {60, 4, 42, NAN},  {62, 4, 42, -6.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.high_code);
    EqSection sections[EQ_MAX_SECTIONS];
    // Both directions of a shape use the same number of sections.
    EXPECT_EQ(eq_shape_sections(c.high_code, 1000, sections), c.sections);
    EXPECT_EQ(eq_shape_sections(c.high_code + 1, 1000, sections), c.sections);

    // Both frequencies lie one octave apart, 31.25 and 15.625 Hz, so the difference is the slope
    // per octave. Even the steepest shape is only about 6 * 48 = 288 dB down at the lower one,
    // still inside the 327.67 dB the stored level can hold; further out the limit would falsify
    // the slope.
    const double hp_step = level_at(EQ_POINT_HIGHPASS, 1000, c.high_code, 1000.0 / 32) -
                           level_at(EQ_POINT_HIGHPASS, 1000, c.high_code, 1000.0 / 64);
    EXPECT_NEAR(hp_step, c.slope, 0.3);
    // Low enough that the bilinear warping near 24 kHz does not steepen the slope.
    const double lp_step = level_at(EQ_POINT_LOWPASS, 20, c.high_code + 1, 20.0 * 32) -
                           level_at(EQ_POINT_LOWPASS, 20, c.high_code + 1, 20.0 * 64);
    EXPECT_NEAR(lp_step, c.slope, 0.3);
    if (!std::isnan(c.at_cut)) {
      EXPECT_NEAR(level_at(EQ_POINT_HIGHPASS, 1000, c.high_code, 1000), c.at_cut, 0.03);
      EXPECT_NEAR(level_at(EQ_POINT_LOWPASS, 1000, c.high_code + 1, 1000), c.at_cut, 0.03);
    }
    // Pass band stays flat.
    EXPECT_NEAR(level_at(EQ_POINT_HIGHPASS, 100, c.high_code, 5000), 0, 0.05);
    EXPECT_NEAR(level_at(EQ_POINT_LOWPASS, 5000, c.high_code + 1, 100), 0, 0.05);
  }
}

TEST(EqResponse, CodesOutsideTheTableAreFlat) {
  // These lie below, in the gap of and above the codes in the table. No section means a level of 0
  // dB, so the point has no effect on the curve.
  for (int code : {0, 7, 32, 33, 38, 39, 64, 65, 1000}) {
    EqSection sections[EQ_MAX_SECTIONS];
    EXPECT_EQ(eq_shape_sections(code, 1000, sections), 0) << code;
    EXPECT_EQ(level_at(code & 1 ? EQ_POINT_LOWPASS : EQ_POINT_HIGHPASS, 1000, code, 100), 0) << code;
  }
}

TEST(EqResponse, HighAndLowPassTurnOffAtTheEnds) {
  std::vector<EqColumn> cols(400);
  eq_columns_compute(cols.data(), 400);
  struct Case {
    int kind;
    double f;
    int shape;
    bool off;
  } cases[] = {
      {EQ_POINT_HIGHPASS, 19.6, 26, true},   {EQ_POINT_HIGHPASS, 19.0, 26, true},
      {EQ_POINT_HIGHPASS, 19.7, 26, false},  {EQ_POINT_LOWPASS, 20001, 27, true},
      {EQ_POINT_LOWPASS, 24000, 27, true},   {EQ_POINT_LOWPASS, 20000, 27, false},
  };
  // A high-pass is off up to and including 19.6 Hz, a low-pass only above 20000 Hz. An off point
  // must still get a response, all zeros.
  for (const Case& c : cases) {
    EqPoint p = make_point(c.kind, c.f, 0, 0, c.shape);
    EXPECT_EQ(eq_point_is_off(p), c.off) << c.f;
    eq_point_compute(&p, cols.data(), 400);
    int nonzero = 0;
    for (int16_t v : p.response) nonzero += v != 0;
    if (c.off) {
      EXPECT_EQ(nonzero, 0) << c.f;
    } else {
      // The high-pass cuts at the first column, 14 Hz, and the low-pass at the last one. Both lie
      // beyond the cut-off, where the level is already about -3 dB, so they must be lower than
      // that.
      const int16_t edge = c.kind == EQ_POINT_HIGHPASS ? p.response.front() : p.response.back();
      EXPECT_LT(edge, -300) << c.f;  // the lowest (highest) columns are attenuated
    }
  }
}

// 14 Hz is more than ten octaves below the cut-off, over 480 dB down at 48 dB each. In hundredths
// that is beyond -48000, which wrapped into 16 bits would turn into a boost.
TEST(EqResponse, DeepAttenuationIsLimitedNotWrapped) {
  // A 48 dB high-pass at 20 kHz read at 14 Hz is far beyond -327 dB.
  EXPECT_EQ(level_at(EQ_POINT_HIGHPASS, 20000, 26, 14) * 100, -32767);
}

TEST(EqResponse, LayoutAndAxisPixels) {
  const GraphFrame frame{304, 140, 2, 2, 2, 2, 27, 16, 4};
  const EqLayout l = eq_layout(frame, -12, 12);
  // 2 + 27 + 4 from the frame's values; the width left is 304 - 33 - 10 = 261.
  EXPECT_EQ(l.plot_x, 33);
  EXPECT_EQ(l.plot_y, 10);
  EXPECT_EQ(l.plot_w, 261);
  EXPECT_EQ(l.plot_h, 112);
  EXPECT_EQ(l.zero_px, 56);

  GraphAxisEntry x[EQ_DEFAULT_X_COUNT], y[EQ_DEFAULT_Y_COUNT];
  // The pixel functions write into the entries, so they work on copies of the default axes.
  std::memcpy(x, EQ_DEFAULT_X_AXIS, sizeof x);
  std::memcpy(y, EQ_DEFAULT_Y_AXIS, sizeof y);
  eq_axis_x_pixels(x, EQ_DEFAULT_X_COUNT, l.plot_w);
  eq_axis_y_pixels(y, EQ_DEFAULT_Y_COUNT, l.plot_h);
  EXPECT_EQ(x[0].pixel, -1);   // frame line left of column 0
  EXPECT_EQ(x[29].pixel, 261);  // and right of the last column
  // The position is truncated, not rounded.
  EXPECT_EQ(x[18].pixel, static_cast<int>(261 * (std::log(1000.0) - EQ_LN_F_MIN) / (EQ_LN_F_MAX - EQ_LN_F_MIN)));
  EXPECT_EQ(y[0].pixel, -1);
  EXPECT_EQ(y[4].pixel, 56);
  // Pixels on this axis count from the bottom, 14 for each entry, so the top entry ends at 112.
  EXPECT_EQ(y[6].pixel, 84);
  EXPECT_EQ(y[8].pixel, 112);
  EXPECT_STREQ(x[18].label, "1K");
  EXPECT_STREQ(y[8].label, "+12");

  EXPECT_EQ(eq_gain_pixel(0, -12, 12, 112), 56);
  EXPECT_EQ(eq_gain_pixel(12, -12, 12, 112), 112);
  EXPECT_EQ(eq_frequency_pixel(14, 261), 0);

  const GraphFrame tiny{10, 10, 2, 2, 2, 2, 27, 16, 4};
  const EqLayout t = eq_layout(tiny, -12, 12);
  // The margins alone exceed a frame of 10 pixels; the size stops at 0 instead of going negative.
  EXPECT_EQ(t.plot_w, 0);
  EXPECT_EQ(t.plot_h, 0);
}

TEST(EqResponse, DragValuesByKind) {
  const EqLayout l{33, 10, 261, 112, 56};
  std::vector<EqColumn> cols(261);
  eq_columns_compute(cols.data(), 261);
  const int bottom = l.plot_y + l.plot_h;
  // To the top of the plot: just below +12 dB.
  EqDragValues v = eq_drag_values(EQ_POINT_BAND, 150, l.plot_y, l, cols.data(), -12, 12);
  // The top row is one pixel short of the full height: 111/112 of the way from -12 to +12 dB,
  // about 11.79.
  EXPECT_DOUBLE_EQ(v.gain, 12.0 * 111 / 112 + -12.0 * 1 / 112);
  // The frequency comes from the column table, one column right of the pointer's offset in the
  // plot: 150 - 33 + 1 = 118.
  EXPECT_DOUBLE_EQ(v.frequency, cols[150 - 33 + 1].frequency);
  v = eq_drag_values(EQ_POINT_BAND, 150, bottom + 40, l, cols.data(), -12, 12);
  EXPECT_DOUBLE_EQ(v.gain, -12);
  v = eq_drag_values(EQ_POINT_BAND, 150, bottom - 56, l, cols.data(), -12, 12);
  EXPECT_DOUBLE_EQ(v.gain, 0);

  struct Case {
    int kind;
    int x;
    double frequency;
  } ends[] = {
      {EQ_POINT_HIGHPASS, -50, 19.6}, {EQ_POINT_HIGHPASS, 900, 20000}, {EQ_POINT_LOWPASS, -50, 19.7},
      {EQ_POINT_LOWPASS, 900, 20001}, {EQ_POINT_BAND, -50, 19.7},      {EQ_POINT_BAND, 900, 20000},
  };
  // Only a high-pass can be dragged down to 19.6 and only a low-pass up to 20001, the values that
  // turn them off. The other ends stop at 19.7 and 20000, so a band never gets there.
  for (const Case& c : ends) {
    v = eq_drag_values(c.kind, c.x, 20, l, cols.data(), -12, 12);
    EXPECT_DOUBLE_EQ(v.frequency, c.frequency) << c.kind << " " << c.x;
    if (c.kind != EQ_POINT_BAND) {
      EXPECT_EQ(v.gain, 0);
    }
  }
}

TEST(EqResponse, PointCentreAndHitSquare) {
  const EqLayout l{33, 10, 261, 112, 56};
  EqPoint p = make_point(EQ_POINT_BAND, 1000, 6, 1, 0);
  int cx, cy;
  eq_point_centre(p, l, -12, 12, &cx, &cy);
  EXPECT_EQ(cx, 33 + eq_frequency_pixel(1000, 261));
  // Screen rows count downwards, so the height of 84 for 6 dB is taken off the plot's bottom edge:
  // 10 + 112 - 84 = 38.
  EXPECT_EQ(cy, 10 + 112 - 84);
  // The area reaches 16 pixels to each side, the outermost included, but without its corner
  // pixels: (115, 66) still hits and (116, 66) does not.
  EXPECT_TRUE(eq_point_hit(100, 50, 16, 100, 50));
  EXPECT_TRUE(eq_point_hit(100, 50, 16, 116, 50));
  EXPECT_TRUE(eq_point_hit(100, 50, 16, 115, 66));
  EXPECT_FALSE(eq_point_hit(100, 50, 16, 116, 66));  // corner pixel cut off
  EXPECT_FALSE(eq_point_hit(100, 50, 16, 84, 34));
  EXPECT_FALSE(eq_point_hit(100, 50, 16, 117, 50));
}

TEST(EqResponse, InfoBoxSitsRightOfThePointAndMovesAwayFromTheEdges) {
  const EqLayout l{33, 10, 261, 112, 56};
  const int h = 16;
  EqBox b = eq_info_box(100, 40, h, l);
  EXPECT_EQ(b.x1, 100 + 16 + 8);
  // This comes to 40, level with the point; the box is then 64 wide and 48 high.
  EXPECT_EQ(b.y1, (80 - 16) / 2 + 8);
  EXPECT_EQ(b.x2, b.x1 + 64);
  EXPECT_EQ(b.y2, b.y1 + 48);
  // Near the right edge: left of the circle.
  b = eq_info_box(260, 40, h, l);
  // To the right the box would start at 284 and end at 348, past the plot's edge at 33 + 261 =
  // 294, so it moves to 170.
  EXPECT_EQ(b.x1, 260 + 24 - 48 - 66);
  EXPECT_LT(b.x2, 260 - h);
  // Near the bottom: moved up.
  b = eq_info_box(100, 100, h, l);
  // Unmoved it would span 100 to 148, below the plot's bottom at 122; moved up it starts at 51.
  EXPECT_EQ(b.y1, 100 - 48 - 1);
  EXPECT_LE(b.y2, l.plot_y + l.plot_h);
}

TEST(EqResponse, PointLabels) {
  struct Case {
    int kind;
    double f, gain, q;
    const char* text;
  } cases[] = {
      {EQ_POINT_HIGHPASS, 19.6, 0, 0, "OFF"},  {EQ_POINT_HIGHPASS, 19.9, 0, 0, "OFF"},
      {EQ_POINT_HIGHPASS, 45.3, 0, 0, "F:45.3"}, {EQ_POINT_LOWPASS, 250, 0, 0, "F:250"},
      {EQ_POINT_LOWPASS, 999.4, 0, 0, "F:999"}, {EQ_POINT_LOWPASS, 1500, 0, 0, "F:1.5k"},
      {EQ_POINT_LOWPASS, 12000, 0, 0, "F:12.0k"}, {EQ_POINT_LOWPASS, 20001, 0, 0, "F:20.0k"},
      {EQ_POINT_BAND, 1000, 6, 1, "F:1k\nG:6.0\nQ:1"},
      {EQ_POINT_BAND, 4472.1, -3.5, 0.7, "F:4.5k\nG:-3.5\nQ:0.7"},
      {EQ_POINT_BAND, 50, 11.96, 10, "F:50.0\nG:12.0\nQ:10"},
  };
  // Frequencies from 1000 on switch to k. A band drops the decimal of whole values, as in 1k or
  // Q:10, but its gain keeps one, so 11.96 reads 12.0.
  for (const Case& c : cases) {
    EqPoint p = make_point(c.kind, c.f, c.gain, c.q, 8);
    char buffer[64];
    const int n = eq_point_label(&p, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.text)));
  }
  // A short buffer is cut, never overrun.
  EqPoint band = make_point(EQ_POINT_BAND, 1000, 6, 1, 0);
  char small[8];
  std::memset(small, 'x', sizeof small);
  // A size of 6 leaves room for 5 characters and the terminating zero. The result is the length
  // written, not the length the full label would need as with snprintf.
  EXPECT_EQ(eq_point_label(&band, small, 6), 5);
  EXPECT_STREQ(small, "F:1k\n");
  // The array is larger than the size passed, so a write past the limit would overwrite this
  // filler.
  EXPECT_EQ(small[6], 'x');
}

}  // namespace
