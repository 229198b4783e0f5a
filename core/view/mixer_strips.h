#pragma once
#include <cstdint>

#include "core/model/param_ids.h"

// What the two overview pages know about their strips, without drawing anything.

// Strip code: kind in bits 8..15, channel in bits 16..23.
constexpr uint32_t strip_code(int kind, int channel) {
  return (static_cast<uint32_t>(kind & 0xFF) << 8) | (static_cast<uint32_t>(channel & 0xFF) << 16);
}
constexpr int strip_code_kind(uint32_t code) { return (code >> 8) & 0xFF; }
constexpr int strip_code_channel(uint32_t code) { return (code >> 16) & 0xFF; }

// The parameters of a strip the pages touch (kinds input, effect, output).
ParamId strip_fader_param(int kind, int channel);
ParamId strip_on_param(int kind, int channel);
ParamId strip_monitor_param(int kind, int channel);
// Page that processes a strip of this kind ("input" 2, "efx" 4, "output" 3); -1 for others.
int strip_processing_page(int kind);

// The monitor switch counts as on when bit 14 is clear and the level is not 0.
constexpr bool monitor_is_on(uint16_t word) { return !(word & 0x4000) && (word & 0x3FFF) != 0; }
// The word the monitor button writes: an input keeps its level behind the off flag;
// effects and outputs write 0 dB or nothing.
uint16_t monitor_word(int kind, bool on, uint16_t stored);
// A fader move replaces the level bits and keeps the two flag bits of the stored word.
constexpr uint16_t fader_word(uint16_t stored, uint16_t level) {
  return static_cast<uint16_t>((stored & 0xC000) | (level & 0x3FFF));
}

// Meter segment 0..12 of a signed level byte; a bar's target is the segment times 10.
int meter_level(int8_t level);
// A bar rises at once and falls by 5 units per drawing tick.
constexpr int meter_next(int current, int target) { return target > current - 5 ? target : current - 5; }
constexpr int METER_MAX = 120;

// The two level bytes of a strip's meters from the meter words in the store. The
// input-8 strip also shows inputs 10 and 11: per byte the larger of both words counts.
struct MeterBytes {
  int8_t first;
  int8_t second;
};
MeterBytes strip_meter_bytes(int kind, int channel);
// The meter words those bytes come from, for polling: one, two for input 8; returns how many.
int strip_meter_words(int kind, int channel, ParamId words[2]);

// The strips of the overview: ten inputs (walking stereo pairs, then input 24) and the
// second row (outputs 0-4, effects 0 and 1, the main output).
constexpr int HOME_STRIP_COUNT = 18;
struct StripRef {
  int kind;
  int channel;
};
extern const StripRef HOME_STRIPS[HOME_STRIP_COUNT];
// The aux layer of the fader layer page: outputs 0-4.
constexpr int AUX_LAYER_STRIP_COUNT = 5;
extern const StripRef AUX_LAYER_STRIPS[AUX_LAYER_STRIP_COUNT];
// Whether a strip shows two meters on the overview (stereo inputs, output 4, the main).
bool strip_is_stereo(int kind, int channel);

// Index of the overview strip whose fader this id is, or -1.
int home_strip_of_fader(ParamId id);
// Layer-0 index of the fader-layer strip an id belongs to, or -1; outputs 0..4 belong to
// the aux layer instead while it is shown (then *layer is 1).
int home_layer_strip_of(ParamId id, int shown_layer, int* layer);

// Meter words polled every 50 ms.
extern const ParamId HOME_METER_POLL[];
extern const int HOME_METER_POLL_COUNT;
extern const ParamId LAYER0_METER_POLL[];
extern const int LAYER0_METER_POLL_COUNT;
extern const ParamId LAYER1_METER_POLL[];
extern const int LAYER1_METER_POLL_COUNT;
