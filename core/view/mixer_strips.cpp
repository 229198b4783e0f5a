/*
 * Maps mixer strips to parameter ids, meter readings and places on the overview pages. The id
 * functions step through a table of first ids and strides by channel. For meters,
 * strip_meter_words names the words, strip_meter_bytes reads them from the parameter store and
 * merges them, and meter_level turns a byte into a segment.
 */
#include "core/view/mixer_strips.h"

#include "core/model/param_descriptor.h"
#include "core/model/param_store.h"
#include "core/model/strips.h"

namespace {

// fader, on and monitor hold the ids for channel 0; channel n lies n strides further on.
struct KindColumns {
  int stride;
  ParamId fader;
  ParamId on;
  ParamId monitor;
  int page;
};

const KindColumns* columns(int kind) {
  static const KindColumns INPUT = {INPUT_SLOTS, 72, 70, 83, 2};
  static const KindColumns EFFECT = {EFFECT_SLOTS, 2088, 2089, 2100, 4};
  static const KindColumns OUTPUT = {OUTPUT_SLOTS, 1572, 1574, 1584, 3};
  switch (kind) {
    case KIND_INPUT: return &INPUT;
    case KIND_EFFECT: return &EFFECT;
    case KIND_OUTPUT: return &OUTPUT;
    default: return nullptr;
  }
}

ParamId column_param(int kind, int channel, ParamId KindColumns::*field) {
  const KindColumns* c = columns(kind);
  return c ? static_cast<ParamId>(c->*field + c->stride * channel) : PARAM_NONE;
}

// The cast makes the byte signed: 0xE2 reads as -30.
int8_t meter_byte(ParamId word, int half) {
  const uint16_t value = param_get(word);
  return static_cast<int8_t>(half ? value >> 8 : value & 0xFF);
}

}  // namespace

ParamId strip_fader_param(int kind, int channel) { return column_param(kind, channel, &KindColumns::fader); }
ParamId strip_on_param(int kind, int channel) { return column_param(kind, channel, &KindColumns::on); }
ParamId strip_monitor_param(int kind, int channel) { return column_param(kind, channel, &KindColumns::monitor); }

int strip_processing_page(int kind) {
  const KindColumns* c = columns(kind);
  return c ? c->page : -1;
}

uint16_t monitor_word(int kind, bool on, uint16_t stored) {
  // Switching on writes level 1200 with bit 15 set, whatever was stored. Switching off clears bit
  // 15 and sets bit 14, so 0x84B0 becomes 0x44B0 and monitor_is_on reports false.
  if (kind == KIND_INPUT) return on ? 0x84B0 : static_cast<uint16_t>((stored & 0x3FFF) | 0x4000);
  return on ? 1200 : 0;
}

int meter_level(int8_t level) {
  // Each entry is the highest level of its segment: -31 is segment 0, -30 is 1, and anything above
  // 13 is 12.
  static const int8_t upper[12] = {-31, -21, -11, -8, -5, -3, -1, 1, 3, 6, 9, 13};
  int segment = 0;
  while (segment < 12 && level > upper[segment]) ++segment;
  return segment;
}

int strip_meter_words(int kind, int channel, ParamId words[2]) {
  const StripMeter m = strip_meter_id(kind, channel);
  // Without a meter, words stays unset, so callers must look at the count first.
  if (m.id == PARAM_NONE) return 0;
  words[0] = m.id;
  if (kind != KIND_INPUT || channel != 8) return 1;
  words[1] = strip_meter_id(KIND_INPUT, 10).id;
  return 2;
}

MeterBytes strip_meter_bytes(int kind, int channel) {
  ParamId words[2];
  const int n = strip_meter_words(kind, channel, words);
  if (n == 0) return {-128, -128};
  // The second byte is always the high half; the first follows the strip's own half, so both are
  // equal when that half is 1.
  MeterBytes bytes{meter_byte(words[0], strip_meter_id(kind, channel).half), meter_byte(words[0], 1)};
  // The input-8 strip: per byte the louder of inputs 8 and 10, 9 and 11.
  for (int i = 1; i < n; ++i) {
    const int8_t first = meter_byte(words[i], 0), second = meter_byte(words[i], 1);
    if (first > bytes.first) bytes.first = first;
    if (second > bytes.second) bytes.second = second;
  }
  return bytes;
}

// home_layer_strip_of has these positions written into its code: input 24 at 9, outputs from 10,
// effects from 15, output 8 at 17. Change both together.
const StripRef HOME_STRIPS[HOME_STRIP_COUNT] = {
    {KIND_INPUT, 0},  {KIND_INPUT, 1},  {KIND_INPUT, 2},  {KIND_INPUT, 3},  {KIND_INPUT, 4},  {KIND_INPUT, 5},
    {KIND_INPUT, 6},  {KIND_INPUT, 7},  {KIND_INPUT, 8},  {KIND_INPUT, 24}, {KIND_OUTPUT, 0}, {KIND_OUTPUT, 1},
    {KIND_OUTPUT, 2}, {KIND_OUTPUT, 3}, {KIND_OUTPUT, 4}, {KIND_EFFECT, 0}, {KIND_EFFECT, 1}, {KIND_OUTPUT, 8},
};

const StripRef AUX_LAYER_STRIPS[AUX_LAYER_STRIP_COUNT] = {
    {KIND_OUTPUT, 0}, {KIND_OUTPUT, 1}, {KIND_OUTPUT, 2}, {KIND_OUTPUT, 3}, {KIND_OUTPUT, 4},
};

bool strip_is_stereo(int kind, int channel) { return strip_is_stereo_left(kind, channel); }

int home_strip_of_fader(ParamId id) {
  for (int i = 0; i < HOME_STRIP_COUNT; ++i)
    if (strip_fader_param(HOME_STRIPS[i].kind, HOME_STRIPS[i].channel) == id) return i;
  return -1;
}

// Goes by the id's kind and channel, so it is not limited to faders. Output 3 gives 13 on layer 0,
// or 3 with *layer 1 while layer 1 is shown; inputs and output 8 stay on layer 0.
int home_layer_strip_of(ParamId id, int shown_layer, int* layer) {
  const int kind = param_kind(id);
  const int channel = param_channel(id);
  *layer = 0;
  if (kind == KIND_INPUT) {
    if (channel <= 8) return channel;
    return channel == 24 ? 9 : -1;
  }
  if (kind == KIND_EFFECT) return 15 + channel;
  if (kind == KIND_OUTPUT) {
    if (channel == 8) return 17;
    if (channel > 4) return -1;
    if (shown_layer == 1) {
      *layer = 1;
      return channel;
    }
    return 10 + channel;
  }
  return -1;
}

const ParamId HOME_METER_POLL[] = {2, 3, 4, 5, 6, 7, 14, 43, 44, 45, 41, 42, 47};
const int HOME_METER_POLL_COUNT = sizeof HOME_METER_POLL / sizeof HOME_METER_POLL[0];
const ParamId LAYER0_METER_POLL[] = {2, 3, 4, 5, 6, 7, 8, 9, 14, 41, 42, 43, 44, 45, 46, 47};
const int LAYER0_METER_POLL_COUNT = sizeof LAYER0_METER_POLL / sizeof LAYER0_METER_POLL[0];
const ParamId LAYER1_METER_POLL[] = {43, 44, 45};
const int LAYER1_METER_POLL_COUNT = sizeof LAYER1_METER_POLL / sizeof LAYER1_METER_POLL[0];
