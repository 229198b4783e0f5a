#pragma once
#include <cstdint>

#include "ui/shell/page.h"

class Box;
class Fader;
class Label;
class LevelMeter;

// The overview page ("home", page 0): every strip of the mixer at once as compact strips
// (a small fader, its level in dB, one or two meters and the name) in two rows: the ten
// inputs, then aux 1-4, aux 5/6, both effect returns and the main output. A tap on a strip
// opens its processing page; moving a fader writes the level.

extern const PageDescriptor home_page;

// Meters: polled every 50 ms, drawn every 20 ms (while online and after the full read).
constexpr uint32_t HOME_METER_POLL_MS = 50;
constexpr uint32_t HOME_METER_DRAW_MS = 20;

// One compact strip, for the tests and the pictures.
struct HomeStrip {
  uint32_t code;         // strip code (kind, channel): the box's user data
  Box* box;              // the strip; a short click opens the processing page
  Fader* fader;
  Label* level;          // "%s\ndB" of the fader level
  Box* meter_box;
  LevelMeter* meters[2]; // the second only on stereo strips
  Label* name;           // the name box; a short click opens the processing page
};

// The overview strip of (kind, channel), or nullptr when the overview has none or has
// not been built (it lives in main_pages()).
const HomeStrip* home_strip(int kind, int channel);
// Re-sets the 18 names and their fonts (after the strip names arrived from the device).
void home_names_refresh();
// Whether the meter poll and draw timers run.
bool home_meters_running();
