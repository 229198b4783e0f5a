/*
 * Computes the frequency response of equalizer points and maps it to and from plot pixels. Columns
 * are prepared once per plot width; each point becomes up to a few filter sections, whose response
 * over the columns is cached in the point in hundredths of a dB. The curve is the sum of these
 * caches, scaled to heights. Further functions place the grid and handles, read drags back into
 * values and format the label.
 */
#include "core/view/eq_response.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// The third field is the pixel position, zero until eq_axis_x_pixels sets it. That function writes
// to its argument, so it needs a writable copy of this constant table.
const GraphAxisEntry EQ_DEFAULT_X_AXIS[EQ_DEFAULT_X_COUNT] = {
    {14, "Hz", 0},    {20, "20", 0},    {30, "", 0},      {40, "", 0},     {50, "50", 0},    {60, "", 0},
    {70, "", 0},      {80, "", 0},      {90, "", 0},      {100, "100", 0}, {200, "200", 0},  {300, "", 0},
    {400, "", 0},     {500, "500", 0},  {600, "", 0},     {700, "", 0},    {800, "", 0},     {900, "", 0},
    {1000, "1K", 0},  {2000, "2K", 0},  {3000, "", 0},    {4000, "", 0},   {5000, "5K", 0},  {6000, "", 0},
    {7000, "", 0},    {8000, "", 0},    {9000, "", 0},    {10000, "10K", 0}, {20000, "20K", 0}, {24000, "", 0},
};

const GraphAxisEntry EQ_DEFAULT_Y_AXIS[EQ_DEFAULT_Y_COUNT] = {
    {-12, "dB", 0}, {-9, "", 0}, {-6, "-6", 0}, {-3, "", 0}, {0, "0", 0},
    {3, "", 0},     {6, "+6", 0}, {9, "", 0},   {12, "+12", 0},
};

namespace {

// Angular frequency in radians per sample, the form the filter formulas below take.
double omega(double frequency) { return frequency * EQ_TWO_PI / EQ_SAMPLE_RATE; }

// Q values of the second-order sections; 0 stands for a first-order section.
constexpr double F = 0.0;
// The HQ_ values serve the high-pass sections and the LQ_ values the low-pass ones.
constexpr double HQ_BW12 = 0.707106544800711, LQ_BW12 = 0.7071446287005226;
constexpr double HQ_BE = 0.5773504926818718, LQ_BE = 0.5774155654292669;
constexpr double HQ_BW18 = 0.9999992045996837, LQ_BW18 = 0.9997589510477013;
constexpr double HQ_BW24A = 1.3065644940070889, HQ_BW24B = 0.5411964065845227;
constexpr double LQ_BW24A = 1.3067514717803075, LQ_BW24B = 0.5411366136198881;

// One filter shape as a chain of sections. Array entries past count are zero and would look like
// first-order sections, so loops must stop at count.
struct ShapeSections {
  int code;  // the high-pass code; the low-pass code is code + 1
  int count;
  double high[EQ_MAX_SECTIONS];
  double low[EQ_MAX_SECTIONS];
};

constexpr ShapeSections SHAPES[] = {
    {8, 1, {HQ_BW12}, {LQ_BW12}},                                               // Butterworth 12 dB
    {10, 1, {HQ_BE}, {LQ_BE}},                                                  // Bessel 12 dB
    {12, 2, {F, F}, {F, F}},                                                    // Linkwitz-Riley 12 dB
    {14, 2, {F, HQ_BW18}, {F, LQ_BW18}},                                        // Butterworth 18 dB
    {16, 2, {F, HQ_BE}, {F, LQ_BE}},                                            // Bessel 18 dB
    {18, 2, {F, HQ_BW12}, {F, LQ_BW12}},                                        // Linkwitz-Riley 18 dB
    {20, 2, {HQ_BW24A, HQ_BW24B}, {LQ_BW24A, LQ_BW24B}},                        // Butterworth 24 dB
    {22, 2, {HQ_BE, HQ_BE}, {LQ_BE, LQ_BE}},                                    // Bessel 24 dB
    {24, 2, {HQ_BW12, HQ_BW12}, {LQ_BW12, LQ_BW12}},                            // Linkwitz-Riley 24 dB
    {26, 4,                                                                     // Butterworth 48 dB
     {0.5097956299341924, 0.6013447988467182, 0.8999759830684372, 2.5629186436560953},
     {0.509862408694738, 0.6013821034084735, 0.9000991248190391, 2.563485122055519}},
    {28, 4, {HQ_BE, HQ_BE, HQ_BE, HQ_BE}, {LQ_BE, LQ_BE, LQ_BE, LQ_BE}},         // Bessel 48 dB
    {30, 4, {HQ_BW24A, HQ_BW24B, HQ_BW24A, HQ_BW24B},                           // Linkwitz-Riley 48 dB
     {LQ_BW24A, LQ_BW24B, LQ_BW24A, LQ_BW24B}},
    {40, 1, {F}, {F}},                                                          // 6 dB, each family
    {42, 1, {F}, {F}},
    {44, 1, {F}, {F}},
    {46, 3, {F, 1.6180339888271817, 0.6180339887902606},                        // Butterworth 30 dB
     {F, 1.6180339888271817, 0.6180339887902606}},
    {48, 3, {F, HQ_BE, HQ_BE}, {F, LQ_BE, LQ_BE}},                              // Bessel 30 dB
    {50, 3, {F, HQ_BW12, HQ_BW18}, {F, LQ_BW12, LQ_BW18}},                      // Linkwitz-Riley 30 dB
    {52, 3, {0.5176381882164414, HQ_BW12, 1.931851489633714},                   // Butterworth 36 dB
     {0.5175921050402528, LQ_BW12, 1.9314301856396467}},
    {54, 3, {HQ_BE, HQ_BE, HQ_BE}, {LQ_BE, LQ_BE, LQ_BE}},                      // Bessel 36 dB
    {56, 4, {F, F, HQ_BW18, HQ_BW18}, {F, F, LQ_BW18, LQ_BW18}},                // Linkwitz-Riley 36 dB
    {58, 4, {F, 2.246979603823764, 0.8019377357999808, 0.5549581321144866},     // Butterworth 42 dB
     {F, 2.246979603823764, 0.8019377357999808, 0.5549581321144866}},
    {60, 4, {F, HQ_BE, HQ_BE, HQ_BE}, {F, LQ_BE, LQ_BE, LQ_BE}},                // Bessel 42 dB
    {62, 4, {F, HQ_BW18, HQ_BW24A, HQ_BW24B}, {F, LQ_BW18, LQ_BW24A, LQ_BW24B}}, // Linkwitz-Riley 42 dB
};

// Clears the lowest bit to find the pair, so 14 and 15 both give the entry for 14. An unknown code
// gives nullptr.
const ShapeSections* find_shape(int code) {
  const int high = code & ~1;
  for (const ShapeSections& s : SHAPES) {
    if (s.code == high) return &s;
  }
  return nullptr;
}

// |H|^2 of one section at a column (the transfer function multiplied through by z^2).
double section_power(const EqSection& s, const EqColumn& col) {
  const double c = col.cos_w, sn = col.sin_w;
  const double c2 = c * c - sn * sn, s2 = 2 * sn * c;
  const double nr = s.b0 * c2 + s.b1 * c + s.b2, ni = s.b0 * s2 + s.b1 * sn;
  const double dr = c2 + s.a1 * c + s.a2, di = s2 + s.a1 * sn;
  return (nr * nr + ni * ni) / (dr * dr + di * di);
}

// Brings a value into int16_t range before rounding. A power of zero has a logarithm of minus
// infinity and ends at -32767; the NaN test comes first because NaN would fail both comparisons
// and reach lround.
int16_t limit_centi_db(double v) {
  if (std::isnan(v)) return 0;
  if (v <= -32767) return -32767;
  if (v >= 32767) return 32767;
  return static_cast<int16_t>(std::lround(v));
}

// The widget toolkit's vector code can leave the upper halves of the AVX registers in
// use; the math library's SSE code then pays a transition on every call (measured ten
// times slower). Clearing them first, where the CPU has them, keeps the loop at full speed.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void clear_upper_avx() { _mm256_zeroupper(); }
void clear_vector_upper_state() {
  // Static, so the processor is asked only once. The check must guard the call, as the instruction
  // would fault on a processor without AVX.
  static const bool has_avx = __builtin_cpu_supports("avx");
  if (has_avx) clear_upper_avx();
}
#else
void clear_vector_upper_state() {}
#endif

int32_t limit_int(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// All coefficients are divided by a0, so the leading denominator term is 1 and is not stored. The
// numerator sums to zero, which blocks a constant signal. At the corner frequency the gain equals
// q: 0.7071 gives about -3 dB. q must not be zero, which is why first-order sections have their
// own functions.
EqSection eq_section_highpass2(double frequency, double q) {
  const double w0 = omega(frequency), sn = std::sin(w0), cs = std::cos(w0);
  const double alpha = sn * 0.5 / q, a0 = 1 + alpha;
  const double b0 = (1 + cs) / 2 / a0;
  return {b0, -(1 + cs) / a0, b0, -2 * cs / a0, (1 - alpha) / a0};
}

// Shares its denominator with the high-pass of the same frequency and q. Here numerator and
// denominator have equal sums, so the gain at zero frequency is 1.
EqSection eq_section_lowpass2(double frequency, double q) {
  const double w0 = omega(frequency), sn = std::sin(w0), cs = std::cos(w0);
  const double alpha = sn * 0.5 / q, a0 = 1 + alpha;
  const double b0 = (1 - cs) / 2 / a0;
  return {b0, (1 - cs) / a0, b0, -2 * cs / a0, (1 - alpha) / a0};
}

// A first-order section in the second-order form, with b2 and a2 zero, so section_power needs no
// special case. At a quarter of the sample rate k is 0 and the numerator becomes 0.5, -0.5.
EqSection eq_section_highpass1(double frequency) {
  const double w0 = omega(frequency);
  const double k = std::cos(w0) / (1 + std::sin(w0));
  return {(1 + k) / 2, -(1 + k) / 2, 0, -k, 0};
}

// The same pole as the first-order high-pass; the two numerators add up to the denominator, so the
// pair sums to a flat response.
EqSection eq_section_lowpass1(double frequency) {
  const double w0 = omega(frequency);
  const double k = std::cos(w0) / (1 + std::sin(w0));
  return {(1 - k) / 2, (1 - k) / 2, 0, -k, 0};
}

EqSection eq_section_peaking(double frequency, double gain_db, double q) {
  const double w0 = omega(frequency), sn = std::sin(w0), cs = std::cos(w0);
  // The square root of the linear gain, as it acts once in the numerator and once in the
  // denominator. For +12 dB it is about 1.995, and the gain at the centre is its square, about
  // 3.98. At 0 dB it is 1, both polynomials are equal and the response is flat.
  const double a = std::pow(10.0, gain_db / 40);
  const double alpha = sn / (2 * q);
  const double a0 = 1 + alpha / a;
  return {(1 + alpha * a) / a0, -2 * cs / a0, (1 - alpha * a) / a0, -2 * cs / a0, (1 - alpha / a) / a0};
}

// Writes the sections and returns their number; an unknown code returns 0 and writes nothing. The
// array needs room for EQ_MAX_SECTIONS. Code 15, for example, is the low-pass of entry 14 and
// yields one first-order and one second-order section.
int eq_shape_sections(int code, double frequency, EqSection* sections) {
  const ShapeSections* shape = find_shape(code);
  if (!shape) return 0;
  const bool low = code & 1;
  const double* qs = low ? shape->low : shape->high;
  for (int i = 0; i < shape->count; ++i) {
    // An exact comparison works because the table holds the constant itself, not a computed value.
    if (qs[i] == F) {
      sections[i] = low ? eq_section_lowpass1(frequency) : eq_section_highpass1(frequency);
    } else {
      sections[i] = low ? eq_section_lowpass2(frequency, qs[i]) : eq_section_highpass2(frequency, qs[i]);
    }
  }
  return shape->count;
}

void eq_columns_compute(EqColumn* columns, int count) {
  for (int j = 0; j < count; ++j) {
    // Equal steps in the logarithm give equal ratios between neighbouring columns. Dividing by
    // count, not count - 1, leaves the last column one step short of the upper limit.
    const double f = std::exp(EQ_LN_F_MIN + (static_cast<double>(j) / count) * (EQ_LN_F_MAX - EQ_LN_F_MIN));
    const double w = omega(f);
    columns[j] = {f, std::sin(w), std::cos(w)};
  }
}

void eq_sections_response(const EqSection* sections, int section_count, const EqColumn* columns, int count,
                          int16_t* out) {
  clear_vector_upper_state();
  for (int j = 0; j < count; ++j) {
    // One logarithm per column: the sum of the sections' dB is the dB of their product.
    double power = 1.0;
    for (int i = 0; i < section_count; ++i) power *= section_power(sections[i], columns[j]);
    // Ten times the logarithm of a power is dB, and a further factor of 100 gives hundredths: a
    // power of 0.5 is stored as -301.
    out[j] = limit_centi_db(1000.0 * std::log10(power));
  }
}

// Compares in hundredths of a hertz. A high-pass is off at or below its limit, a low-pass at or
// above its own, and a band never.
bool eq_point_is_off(const EqPoint& point) {
  if (point.kind == EQ_POINT_HIGHPASS) return point.frequency100 <= std::lround(EQ_HIGHPASS_OFF_HZ * 100);
  if (point.kind == EQ_POINT_LOWPASS) return point.frequency100 >= std::lround(EQ_LOWPASS_OFF_HZ * 100);
  return false;
}

void eq_point_compute(EqPoint* point, const EqColumn* columns, int count) {
  // Filled with zeros first, so a filter that is off or has an unknown shape stays flat at 0 dB.
  point->response.assign(static_cast<size_t>(std::max(count, 0)), 0);
  point->dirty = false;
  EqSection sections[EQ_MAX_SECTIONS];
  int n = 0;
  if (point->kind == EQ_POINT_BAND) {
    sections[0] = eq_section_peaking(point->frequency, point->gain, point->q);
    n = 1;
  } else if (!eq_point_is_off(*point)) {
    n = eq_shape_sections(point->shape, point->frequency, sections);
  }
  if (n > 0) eq_sections_response(sections, n, columns, count, point->response.data());
}

void eq_points_update(EqPoint* const* points, int point_count, const EqColumn* columns, int count) {
  for (int i = 0; i < point_count; ++i) {
    EqPoint* p = points[i];
    // Recomputes only what is marked dirty or has another column count. If the columns change
    // while their count stays the same, the caller has to mark the points dirty.
    if (p && (p->dirty || static_cast<int>(p->response.size()) != count)) eq_point_compute(p, columns, count);
  }
}

void eq_curve_heights(const EqPoint* const* points, int point_count, int count, double g_min, double g_max,
                      int plot_h, int16_t* heights) {
  for (int j = 0; j < count; ++j) {
    // Summed in 32 bits, since several int16_t responses together can exceed their own range.
    int32_t sum = 0;
    for (int i = 0; i < point_count; ++i) {
      const EqPoint* p = points[i];
      if (p && j < static_cast<int>(p->response.size())) sum += p->response[j];
    }
    // Heights count upwards from the plot's bottom. A sum of 600 is 6 dB; with -12 to 12 on 240
    // pixels it gives 18 * 240 / 24 = 180. The limits must differ.
    const long h = std::lround((sum / 100.0 - g_min) * plot_h / (g_max - g_min));
    heights[j] = static_cast<int16_t>(std::clamp(h, -32768L, 32767L));
  }
}

int eq_gain_pixel(double gain, double g_min, double g_max, int plot_h) {
  return static_cast<int>(std::lround((gain - g_min) * plot_h / (g_max - g_min)));
}

// The inverse of the column spacing, cut to a whole pixel. The frequency must be above zero for
// the logarithm.
int eq_frequency_pixel(double frequency, int plot_w) {
  return static_cast<int>(plot_w * (std::log(frequency) - EQ_LN_F_MIN) / (EQ_LN_F_MAX - EQ_LN_F_MIN));
}

EqLayout eq_layout(const GraphFrame& f, double g_min, double g_max) {
  EqLayout l;
  l.plot_x = f.pad_left + f.label_w + f.label_gap;
  l.plot_y = f.pad_top + f.label_h / 2;
  // A widget too small for a plot gets an empty one rather than a negative size.
  l.plot_w = std::max(0, f.width - f.label_h / 2 - f.pad_right - l.plot_x);
  l.plot_h = std::max(0, f.height - l.plot_y - f.label_h - f.pad_bottom);
  // Height of the 0 dB line above the bottom, for example 120 with -12 to 12 on 240 pixels.
  l.zero_px = static_cast<int>(std::lround((0 - g_min) * l.plot_h / (g_max - g_min)));
  return l;
}

void eq_axis_x_pixels(GraphAxisEntry* axis, int count, int plot_w) {
  for (int i = 0; i < count; ++i) axis[i].pixel = eq_frequency_pixel(axis[i].value, plot_w);
  if (count < 2) return;
  // The first and last lines frame the columns: one pixel outside on either side.
  axis[0].pixel -= 1;
  // Based on the first pixel after its shift: if that is -1, the last line lands at plot_w, just
  // past the final column.
  axis[count - 1].pixel = plot_w + axis[0].pixel + 1;
}

// Takes the gain range from the first and last entries, which must differ. With -12 to 12 on 240
// pixels, -6 lies at 60, and the ends are moved to -1 and 240. Pixels count upwards from the
// bottom.
void eq_axis_y_pixels(GraphAxisEntry* axis, int count, int plot_h) {
  if (count < 2) return;
  const double g_min = axis[0].value, g_max = axis[count - 1].value;
  for (int i = 0; i < count; ++i) axis[i].pixel = static_cast<int>(plot_h * (axis[i].value - g_min) / (g_max - g_min));
  axis[0].pixel -= 1;
  axis[count - 1].pixel = plot_h + axis[0].pixel + 1;
}

// Gain pixels grow upwards and screen y grows downwards, hence the subtraction from the plot's
// bottom edge.
void eq_point_centre(const EqPoint& point, const EqLayout& l, double g_min, double g_max, int* cx, int* cy) {
  *cx = l.plot_x + eq_frequency_pixel(point.frequency, l.plot_w);
  *cy = l.plot_y + l.plot_h - eq_gain_pixel(point.gain, g_min, g_max, l.plot_h);
}

bool eq_point_hit(int cx, int cy, int r, int x, int y) {
  const int dx = std::abs(x - cx), dy = std::abs(y - cy);
  if (dx > r || dy > r) return false;
  // The four corner pixels of the square do not count: with r = 5, an offset of 5 and 4 hits, 5
  // and 5 misses.
  return !(dx == r && dy == r);
}

// Turns a pointer position into a frequency and a gain; the gain is 0 for the two filter kinds.
// The frequency is read from the columns, so they must hold at least plot_w entries. An empty plot
// returns zeros before either the index or the division is reached.
EqDragValues eq_drag_values(int kind, int x, int y, const EqLayout& l, const EqColumn* columns, double g_min,
                            double g_max) {
  if (l.plot_w <= 0 || l.plot_h <= 0) return {0, 0};
  const int column = limit_int(x - l.plot_x + 1, 0, l.plot_w - 1);
  const int h = limit_int(l.plot_y + l.plot_h - y, 0, l.plot_h - 1);
  const double f = columns[column].frequency;
  switch (kind) {
    case EQ_POINT_HIGHPASS:
      // The lower bound is the frequency that eq_point_is_off treats as off, so a drag cannot pass
      // below it. The low-pass has the same rule at its upper bound.
      return {std::clamp(f, EQ_HIGHPASS_OFF_HZ, 20000.0), 0};
    case EQ_POINT_LOWPASS:
      return {std::clamp(f, 19.7, EQ_LOWPASS_OFF_HZ), 0};
    default:
      return {std::clamp(f, 19.7, 20000.0), g_min + (g_max - g_min) * h / l.plot_h};
  }
}

// Places a box 64 wide and three labels high to the lower right of the handle, and flips each axis
// separately if it would leave the plot. With label_h 10, x1 is cx + 15, or cx - 81 when flipped,
// which puts the right edge at cx - 17. Vertically it starts at cy, or ends at cy - 1.
EqBox eq_info_box(int cx, int cy, int label_h, const EqLayout& l) {
  int x1 = cx + label_h + label_h / 2;
  int y1 = (2 * cy - label_h) / 2 + label_h / 2;
  if (x1 + 64 > l.plot_x + l.plot_w) x1 -= 3 * label_h + 66;
  if (y1 + 3 * label_h > l.plot_y + l.plot_h) y1 -= 3 * label_h + 1;
  return {x1, y1, x1 + 64, y1 + 3 * label_h};
}

int eq_point_label(const EqPoint* point, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  const double f = point->frequency;
  int n;
  if (f < 20) {
    n = std::snprintf(buffer, size, "OFF");
  } else if (f < 100) {
    n = std::snprintf(buffer, size, "F:%.1f", f);
  } else if (f < 1000) {
    n = std::snprintf(buffer, size, "F:%d", static_cast<int>(std::lround(f)));
  } else if (f < 10000) {
    n = std::snprintf(buffer, size, "F:%.2gk", f / 1000);
  } else {
    n = std::snprintf(buffer, size, "F:%.1fk", f / 1000);
  }
  if (n < 0) return 0;
  // snprintf returns the length it wanted, so a cut first part must not be appended to: the offset
  // would lie outside the buffer and size - n would wrap around.
  if (point->kind == EQ_POINT_BAND && static_cast<size_t>(n) < size) {
    const int m = std::snprintf(buffer + n, size - n, "\nG:%.1f\nQ:%.2g", point->gain, point->q);
    if (m > 0) n += m;
  }
  // Reports the characters really in the buffer, not the length wanted before truncation.
  return std::min(n, static_cast<int>(size) - 1);
}
