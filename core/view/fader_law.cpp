/*
 * Turns a level into a knob row and a dragged row back into a level, with positions 0 to 1000 as
 * the scale between the two. fader_position then fader_position_y lead from level to pixels;
 * fader_drag_position then fader_value_at lead back. The law is a parameter of both level
 * conversions, and the travel limits come in the form fader_geometry works out.
 */
#include "core/view/fader_law.h"

// Entries must ascend: fader_position searches for the pair around a value and divides by their
// difference. 0 dB is entry 48, so it sits at 48 x 1000 / 60 = 800.
const int32_t fader_law[FADER_LAW_COUNT] = {
    -1200, -1100, -1000, -900, -800, -700, -600, -500, -483, -467, -450, -433, -417, -400, -386, -371,
    -357,  -343,  -329,  -314, -300, -283, -267, -250, -233, -217, -200, -183, -167, -150, -133, -117,
    -100,  -93,   -86,   -79,  -71,  -64,  -57,  -50,  -44,  -39,  -33,  -28,  -22,  -17,  -11,  -6,
    0,     7,     14,    21,   29,   36,   43,   50,   60,   70,   80,   90,   100,
};

// Pairs by index with the texts in fader_scale_label; change both together.
const int32_t fader_scale_values[FADER_SCALE_COUNT] = {-1200, -500, -400, -300, -200, -100, -50, 0, 50, 100};

const char* fader_scale_label(int32_t index) {
  static const char* const labels[FADER_SCALE_COUNT] = {"-∞", "-50", "-40", "-30", "-20",
                                                        "-10", "-5",  "0",   "5",   "10"};
  if (index < 0 || index >= FADER_SCALE_COUNT) return "";
  return labels[index];
}

namespace {

// Position between law entries a and a + 1. Single precision, step by step in this
// order: the truncated result depends on it.
int32_t interpolate(int32_t value, const int32_t* law, int32_t count, int32_t a) {
  const float n1 = static_cast<float>(count - 1);
  const float fa = static_cast<float>(a);
  float t = (fa + 1.0f) / n1 - fa / n1;
  t = t * static_cast<float>(value - law[a]);
  t = t / static_cast<float>(law[a + 1] - law[a]);
  t = t + fa / n1;
  return static_cast<int32_t>(t * 1000.0f);
}

}  // namespace

// Level 10 lies between entries 49 (7) and 50 (14): 49/60 + (3/7)/60 = 0.8238, truncated to 823.
int32_t fader_position(int32_t value, const int32_t* law, int32_t count) {
  if (!law || count < 2) return 0;
  int32_t d = 0;
  if (value <= law[0]) {
    d = 0;
  } else if (value >= law[count - 1]) {
    d = count - 1;
  } else {
    for (d = 1; d < count; ++d) {
      if (law[d - 1] <= value && value <= law[d]) break;
    }
    if (d >= count) return 0;  // a law that is not ascending
    // The nearer entry; a tie takes the upper one.
    if (value - law[d - 1] < law[d] - value) --d;
  }
  if (value == law[d]) return d * 1000 / (count - 1);
  if (value < law[d]) return d == 0 ? 0 : interpolate(value, law, count, d - 1);
  return d == count - 1 ? 1000 : interpolate(value, law, count, d);
}

int32_t fader_position_y(int32_t position, int32_t travel_top, int32_t travel_bottom) {
  return travel_bottom - position * (travel_bottom - travel_top + 1) / 1000;
}

int32_t fader_drag_position(int32_t y, int32_t travel_top, int32_t travel_bottom) {
  const int32_t span = travel_bottom - travel_top;
  if (span <= 0) return -1;
  int32_t p = (travel_bottom - y) * 1000 / span;
  if (p < 1) p = 0;
  if (p > 1000) p = 1000;
  return p;
}

// Truncation makes the round trip inexact: level 10 has position 823, where i is 49, and 7 + 7 x
// (823 - 816) x 60 / 1000 gives 9.
int32_t fader_value_at(int32_t position, const int32_t* law, int32_t count) {
  if (!law || count < 2) return 0;
  const int32_t last = count - 1;
  if (position < 0) position = 0;
  if (position > 1000) position = 1000;
  const int32_t i = static_cast<int32_t>(last * position / 1000.0);
  // Reached only at position 1000, where law[i + 1] would lie past the end.
  if (i >= last) return law[last];
  return law[i] + (law[i + 1] - law[i]) * (position - i * 1000 / last) * last / 1000;
}

FaderGeometry fader_geometry(int32_t width, int32_t height, int32_t pad_top, int32_t pad_bottom, int32_t label_w,
                             int32_t knob_w, int32_t knob_h) {
  FaderGeometry g{};
  g.tick_len = 10;
  g.label_gap = 4;
  const int32_t gap = (knob_w - 14) / 2;
  g.tick_gap = static_cast<int16_t>(gap < 5 ? 4 : gap);
  g.track_x1 = static_cast<int16_t>((width + label_w + 4) / 2 - 2);
  g.track_x2 = static_cast<int16_t>(g.track_x1 + 3);
  g.track_y1 = static_cast<int16_t>(pad_top);
  g.track_y2 = static_cast<int16_t>(height - pad_bottom - 1);
  // Half a knob in from each padded end: height 300, pads of 10 and a 60 px knob give 40 to 260.
  g.travel_top = static_cast<int16_t>(pad_top + knob_h / 2);
  g.travel_bottom = static_cast<int16_t>(height - pad_bottom - knob_h / 2);
  return g;
}
