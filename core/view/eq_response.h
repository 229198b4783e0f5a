#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/view/graph_draw.h"

// The arithmetic behind the EQ curve graph: magnitude responses of the equaliser's
// points (biquad sections at 48 kHz, one value per plot column in 0.01 dB), their sum as
// curve heights, the plot layout over a logarithmic frequency axis, the mapping of a
// dragged pointer to point values, and the drag info-box text. The widget (ui/widgets/eq_graph.h)
// owns the state and draws; everything here is plain computation.

class EqGraph;

constexpr double EQ_SAMPLE_RATE = 48000.0;
// 2 pi as the device computes it: rounded to single precision.
constexpr double EQ_TWO_PI = 6.2831854820251465;
constexpr double EQ_F_MIN = 14.0;
constexpr double EQ_F_MAX = 24000.0;
constexpr double EQ_LN_F_MIN = 2.6390573296152584;  // ln 14
constexpr double EQ_LN_F_MAX = 10.085809109330082;  // ln 24000
// A high-pass point at or below this frequency, a low-pass point at or above the other, is off.
constexpr double EQ_HIGHPASS_OFF_HZ = 19.6;
constexpr double EQ_LOWPASS_OFF_HZ = 20001.0;
constexpr int EQ_MAX_SECTIONS = 4;

constexpr int EQ_DEFAULT_X_COUNT = 30;
constexpr int EQ_DEFAULT_Y_COUNT = 9;
extern const GraphAxisEntry EQ_DEFAULT_X_AXIS[EQ_DEFAULT_X_COUNT];
extern const GraphAxisEntry EQ_DEFAULT_Y_AXIS[EQ_DEFAULT_Y_COUNT];

enum EqPointKind : int32_t { EQ_POINT_HIGHPASS = 0, EQ_POINT_LOWPASS = 1, EQ_POINT_BAND = 2 };

// Frequency of a plot column and the sine and cosine of its angular frequency.
struct EqColumn {
  double frequency;
  double sin_w;
  double cos_w;
};

// Biquad coefficients, already divided by a0.
struct EqSection {
  double b0, b1, b2, a1, a2;
};

struct EqPoint {
  int32_t id;       // 1, 2, 3 ... in creation order within its graph
  EqGraph* graph;
  int32_t kind;     // EqPointKind
  double frequency; // Hz
  double gain;      // dB; 0 for high- and low-pass
  double q;         // 0 for high- and low-pass
  int32_t shape;    // filter-shape code of a high- or low-pass point
  std::vector<int16_t> response;  // one value per column, 0.01 dB
  // The values x 100, rounded: a setter that lands on the same one changes nothing.
  int32_t frequency100;
  int32_t gain100;
  int32_t q100;
  bool dirty;
};

struct EqLayout {
  int plot_x, plot_y, plot_w, plot_h;  // plot_w is also the number of columns
  int zero_px;                         // height of the 0 dB line above the plot bottom
};

// Sections. w0 = frequency x 2 pi / 48000.
EqSection eq_section_highpass2(double frequency, double q);
EqSection eq_section_lowpass2(double frequency, double q);
EqSection eq_section_highpass1(double frequency);
EqSection eq_section_lowpass1(double frequency);
EqSection eq_section_peaking(double frequency, double gain_db, double q);

// The sections of a filter-shape code at a frequency (even codes high-pass, odd codes
// low-pass); their number, 0 for a code that is no shape.
int eq_shape_sections(int code, double frequency, EqSection* sections);

// Column frequencies, evenly spaced on the log axis from 14 Hz towards 24 kHz.
void eq_columns_compute(EqColumn* columns, int count);

// round(100 x sum of 20 log10 |H|) at every column, limited to -32767 .. 32767.
void eq_sections_response(const EqSection* sections, int section_count, const EqColumn* columns, int count,
                          int16_t* out);

bool eq_point_is_off(const EqPoint& point);
// Recomputes the point's response over the columns and clears its dirty flag.
void eq_point_compute(EqPoint* point, const EqColumn* columns, int count);
// Recomputes the dirty points among `points` (nullptr entries are skipped).
void eq_points_update(EqPoint* const* points, int point_count, const EqColumn* columns, int count);
// Curve height of each column (pixels above the plot bottom) for the sum of the points.
void eq_curve_heights(const EqPoint* const* points, int point_count, int count, double g_min, double g_max,
                      int plot_h, int16_t* heights);

// Heights as pixels above the plot bottom, and frequencies as pixels right of the plot's left edge.
int eq_gain_pixel(double gain, double g_min, double g_max, int plot_h);
int eq_frequency_pixel(double frequency, int plot_w);

EqLayout eq_layout(const GraphFrame& frame, double g_min, double g_max);
// Pixel positions of the grid lines (x right of plot_x, y down from plot_y).
void eq_axis_x_pixels(GraphAxisEntry* axis, int count, int plot_w);
void eq_axis_y_pixels(GraphAxisEntry* axis, int count, int plot_h);

// Centre of a point's circle, relative to the widget.
void eq_point_centre(const EqPoint& point, const EqLayout& layout, double g_min, double g_max, int* cx, int* cy);
// Whether (x, y) lies in the square centre +- r with its four corner pixels cut off.
bool eq_point_hit(int cx, int cy, int r, int x, int y);

// Values for a point of `kind` dragged to pointer (x, y), relative to the widget.
struct EqDragValues {
  double frequency;
  double gain;
};
EqDragValues eq_drag_values(int kind, int x, int y, const EqLayout& layout, const EqColumn* columns, double g_min,
                            double g_max);

// The drag info box of a point centred at (cx, cy), inclusive corners: right of the
// circle, moved to its left near the plot's right edge and up near its bottom.
struct EqBox {
  int x1, y1, x2, y2;
};
EqBox eq_info_box(int cx, int cy, int label_h, const EqLayout& layout);

// Info-box text: "OFF", "F:45.3", "F:250", "F:1.5k", "F:12.0k"; bands add
// "\nG:%.1f\nQ:%.2g". Returns the length written (cut to fit `size`).
int eq_point_label(const EqPoint* point, char* buffer, size_t size);
