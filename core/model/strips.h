#pragma once
#include "core/model/param_ids.h"

// Strip number of (kind, channel): inputs 0..25, outputs 26..35, effects 36..37; 0 for
// any other kind.
int strip_number(int kind, int channel);
// Left member of a stereo pair: inputs 8, 10, 24 and outputs 4, 8.
bool strip_is_stereo_left(int kind, int channel);

// Where a strip's meter lives: a word id and which byte of it (0 low, 1 high).
struct StripMeter {
  ParamId id;  // PARAM_NONE when the strip has no meter
  int half;
};
StripMeter strip_meter_id(int kind, int channel);
