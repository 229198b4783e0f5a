#pragma once
#include <cstdint>

// The arithmetic of the fader: the law that maps levels (tenths of a dB) to knob
// positions 0..1000 along the travel, the scale marks, the widget's geometry and the
// value under a dragged knob. No drawing here.

// Level at 61 evenly spaced points of the travel, bottom to top: index i sits at
// position i x 1000 / 60.
constexpr int32_t FADER_LAW_COUNT = 61;
extern const int32_t fader_law[FADER_LAW_COUNT];
constexpr int32_t FADER_LEVEL_MIN = -1200;  // the bottom: minus infinity
constexpr int32_t FADER_LEVEL_MAX = 100;    // +10.0 dB

// The scale marks every fader shows, with their label texts ("-∞", "-50", ... "10").
constexpr int32_t FADER_SCALE_COUNT = 10;
extern const int32_t fader_scale_values[FADER_SCALE_COUNT];
const char* fader_scale_label(int32_t index);

// Position 0..1000 of a level on the travel (bottom to top). Levels below the law's
// first entry give 0, above its last 1000; between entries the position is
// interpolated in single precision and truncated.
int32_t fader_position(int32_t value, const int32_t* law, int32_t count);

// Pixel row of a position, for a knob centre that runs from travel_bottom (0) to
// travel_top (1000).
int32_t fader_position_y(int32_t position, int32_t travel_top, int32_t travel_bottom);

// Position 0..1000 of a knob centre at row y (clamped to the travel), and the level at a
// position (linear between the law's entries, integer arithmetic). -1 from
// fader_drag_position when the travel is empty (a fader too small for its knob).
int32_t fader_drag_position(int32_t y, int32_t travel_top, int32_t travel_bottom);
int32_t fader_value_at(int32_t position, const int32_t* law, int32_t count);

// Where the parts of a fader go, relative to the widget, for its size, its top and
// bottom padding, the width of "-00" in its font and the knob image's size.
struct FaderGeometry {
  int16_t tick_len;    // length of a scale tick
  int16_t tick_gap;    // between the track and the ticks
  int16_t label_gap;   // between a label and its tick
  int16_t track_x1, track_y1, track_x2, track_y2;  // the 4-px track, inclusive
  int16_t travel_top, travel_bottom;               // limits of the knob centre
};
FaderGeometry fader_geometry(int32_t width, int32_t height, int32_t pad_top, int32_t pad_bottom, int32_t label_w,
                             int32_t knob_w, int32_t knob_h);
// Left edge of the knob: centred on the track.
inline int32_t fader_knob_x(const FaderGeometry& g, int32_t knob_w) {
  return (g.track_x1 + g.track_x2 + 1) / 2 - knob_w / 2;
}
