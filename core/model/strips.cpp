/*
 * Maps a (kind, channel) pair to its strip number, stereo pairing and meter position by fixed
 * rules; the channel must be valid for its kind.
 */
#include "core/model/strips.h"

int strip_number(int kind, int channel) {
  switch (kind) {
    case KIND_INPUT: return channel;
    case KIND_OUTPUT: return STRIP_FIRST_OUTPUT + channel;
    case KIND_EFFECT: return STRIP_FIRST_EFFECT + channel;
    default: return 0;
  }
}

bool strip_is_stereo_left(int kind, int channel) {
  if (kind == KIND_INPUT) return channel == 8 || channel == 10 || channel == 24;
  if (kind == KIND_OUTPUT) return channel == 4 || channel == 8;
  return false;
}

StripMeter strip_meter_id(int kind, int channel) {
  switch (kind) {
    // Two channels share one word: input 5 gives id 4, high byte.
    case KIND_INPUT: return {static_cast<ParamId>(2 + channel / 2), channel % 2};
    case KIND_EFFECT: return {static_cast<ParamId>(41 + channel), 0};
    case KIND_OUTPUT: return {static_cast<ParamId>(43 + channel / 2), channel % 2};
    default: return {PARAM_NONE, 0};
  }
}
