/*
 * Builds a constant table that gives each id its strip kind, channel, slot and value type, and
 * reads it through small accessors. Every id first gets a system entry, then the four strip blocks
 * overwrite their own ranges. That order matters, because ids outside the strips must keep their
 * system type.
 */
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/model/param_ids.h"
#include "core/model/param_layout.h"

// The constant 4-byte descriptor of every id: kind (3 bits) and channel (5 bits), slot,
// value-type code, reserved byte.
struct ParamDescriptor {
  // The channel has the low 5 bits, so it must stay below 32 or it would spill into the kind. Kind
  // 2 with channel 5 is stored as 0x45.
  uint8_t kind_channel;
  uint8_t slot;
  uint8_t type;
  uint8_t reserved;
};
static_assert(sizeof(ParamDescriptor) == 4);

namespace descriptor_detail {

template <std::size_t N>
constexpr void describe_strips(std::array<ParamDescriptor, PARAM_COUNT>& table, ParamKind kind, int first, int count,
                               const std::array<SlotInfo, N>& layout) {
  for (int channel = 0; channel < count; ++channel) {
    for (std::size_t slot = 0; slot < N; ++slot) {
      const SlotInfo& info = layout[slot];
      // Strips lie back to back with N ids each: with first 100 and N 10, channel 2 slot 3 is id
      // 123. An undescribed slot is zeroed, which also removes its system type.
      table[first + channel * static_cast<int>(N) + slot] =
          info.described ? ParamDescriptor{static_cast<uint8_t>((kind << 5) | channel), static_cast<uint8_t>(slot),
                                           info.type, 0}
                         : ParamDescriptor{0, 0, 0, 0};
    }
  }
}

}  // namespace descriptor_detail

// Built at compile time from the record layouts.
inline constexpr std::array<ParamDescriptor, PARAM_COUNT> PARAM_DESCRIPTORS = [] {
  std::array<ParamDescriptor, PARAM_COUNT> table{};
  for (int id = 0; id < PARAM_COUNT; ++id) table[id] = {0, 0, system_param_type(id), 0};
  using descriptor_detail::describe_strips;
  describe_strips(table, KIND_INPUT, INPUT_FIRST, INPUT_COUNT, INPUT_LAYOUT);
  describe_strips(table, KIND_OUTPUT, OUTPUT_FIRST, OUTPUT_COUNT, OUTPUT_LAYOUT);
  describe_strips(table, KIND_EFFECT, EFFECT_FIRST, EFFECT_COUNT, EFFECT_LAYOUT);
  describe_strips(table, KIND_DCA, DCA_FIRST, DCA_COUNT, DCA_LAYOUT);
  return table;
}();

// Accessors; no range check beyond the table (callers pass ids 0..2606).
inline const ParamDescriptor& param_descriptor(ParamId id) { return PARAM_DESCRIPTORS[id]; }
inline int param_kind(ParamId id) { return PARAM_DESCRIPTORS[id].kind_channel >> 5; }
inline int param_channel(ParamId id) { return PARAM_DESCRIPTORS[id].kind_channel & 0x1F; }
inline int param_slot(ParamId id) { return PARAM_DESCRIPTORS[id].slot; }
inline int param_type(ParamId id) { return PARAM_DESCRIPTORS[id].type; }
