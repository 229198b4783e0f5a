/*
 * Turns a strip and a slot into the flat id that the store, the queues and the device share. Each
 * strip kind owns one block of equal-sized records, so an id is first + slots * index + slot, and
 * the ids with a meaning of their own lie outside those blocks. The formulas check no ranges;
 * callers must pass valid indexes.
 */
#pragma once
#include <cstdint>

#include "core/base/param_id.h"

// The numbering of every mixer parameter shared with the device. Ids travel on the
// wire, so these formulas must stay exact.

constexpr int PARAM_COUNT = 2607;
constexpr ParamId PARAM_LAST = 2606;
// Lies above PARAM_LAST, so the id > PARAM_LAST guards in the store and the queues reject it.
constexpr ParamId PARAM_NONE = 0xFFFF;

// The order matters: param_indicator_update tests KIND_INPUT..KIND_OUTPUT as a range, which takes
// in effects and leaves out DCAs.
enum ParamKind : uint8_t {
  KIND_NONE = 0,
  KIND_INPUT = 1,
  KIND_EFFECT = 2,
  KIND_OUTPUT = 3,
  KIND_DCA = 4,
};

constexpr int INPUT_COUNT = 26;
constexpr int INPUT_FIRST = 64;
constexpr int INPUT_SLOTS = 58;
constexpr int OUTPUT_COUNT = 10;
constexpr int OUTPUT_FIRST = 1572;
constexpr int OUTPUT_SLOTS = 48;
constexpr int EFFECT_COUNT = 2;
constexpr int EFFECT_FIRST = 2088;
constexpr int EFFECT_SLOTS = 45;
constexpr int DCA_COUNT = 2;
constexpr int DCA_FIRST = 2247;
constexpr int DCA_SLOTS = 5;

// Channel 8, slot 8 gives 64 + 58 * 8 + 8 = 536. A channel of 26 would give 1572, the first output
// id.
constexpr ParamId input_param(int channel, int slot) { return static_cast<ParamId>(INPUT_FIRST + INPUT_SLOTS * channel + slot); }
constexpr ParamId output_param(int bus, int slot) { return static_cast<ParamId>(OUTPUT_FIRST + OUTPUT_SLOTS * bus + slot); }
constexpr ParamId effect_param(int engine, int slot) { return static_cast<ParamId>(EFFECT_FIRST + EFFECT_SLOTS * engine + slot); }
constexpr ParamId dca_param(int dca, int slot) { return static_cast<ParamId>(DCA_FIRST + DCA_SLOTS * dca + slot); }
constexpr ParamId link_group_param(int strip) { return static_cast<ParamId>(2208 + strip); }

// Ids with a meaning of their own.
constexpr ParamId PARAM_KEEPALIVE = 1;
constexpr ParamId PARAM_METER_FIRST = 2;   // 2..53: meter data
constexpr ParamId PARAM_METER_LAST = 53;
constexpr ParamId PARAM_FACTORY_RESET = 56;  // written once with FACTORY_RESET_WORD (core/link/protocol.h)
constexpr ParamId PARAM_HEADPHONE = 2053;
constexpr ParamId PARAM_MODE = 2196;
constexpr ParamId PARAM_LINK_GROUP_FIRST = 2208;
constexpr ParamId PARAM_LINK_GROUP_LAST = 2245;
constexpr ParamId PARAM_EFFECT_NUMBER_1 = 2257;
constexpr ParamId PARAM_EFFECT_NUMBER_2 = 2258;
constexpr ParamId PARAM_MEDIA_IN_USE = 2278;
constexpr ParamId PARAM_PANEL_LOCK = 2279;
constexpr ParamId PARAM_DUMP_END = 2606;

constexpr bool param_is_meter(ParamId id) { return id >= PARAM_METER_FIRST && id <= PARAM_METER_LAST; }

// Strip numbers: inputs 0..25, outputs 26..35, effect engines 36..37.
constexpr int STRIP_COUNT = 38;
constexpr int STRIP_FIRST_OUTPUT = 26;
constexpr int STRIP_FIRST_EFFECT = 36;
