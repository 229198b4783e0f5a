#pragma once
#include <cstdint>

#include "core/model/param_ids.h"

// How a value type is shown and edited. Minimum and maximum are in display units times
// scale; display value = raw display units / scale.
struct ParamTypeInfo {
  int32_t scale;
  int32_t step;
  int32_t minimum;
  int32_t maximum;
  int32_t decimals;
  const char* unit;   // "dB", "mS", "Hz" or nullptr
  int32_t edit_hint;  // drag sensitivity of the value stepper
  int32_t reserved[2];
};

constexpr int PARAM_TYPE_COUNT = 38;
extern const ParamTypeInfo PARAM_TYPE_INFO[PARAM_TYPE_COUNT];

// The row of a type code; row 0 for a code above 37 or one whose row is empty.
const ParamTypeInfo& param_type_info(int type);
const ParamTypeInfo& param_type_info_of(ParamId id);
// Edit hint of the id's type; 5 when the row holds 0.
int param_edit_hint(ParamId id);
