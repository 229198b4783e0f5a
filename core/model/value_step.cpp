#include "core/model/value_step.h"

#include <algorithm>
#include <cmath>

#include "core/model/effects.h"
#include "core/model/filter_shapes.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/step_tables.h"
#include "core/model/value_format.h"

void (*step_send_now_handler)(ParamId id, uint16_t value) = nullptr;

namespace {

uint16_t with_flag(uint16_t raw, uint16_t bit, int delta) {
  return static_cast<uint16_t>(delta > 0 ? raw | bit : raw & ~bit);
}

// The type's own step on round(scale x display value), limited to the row's range.
uint16_t step_generic(int type, uint16_t raw, int delta) {
  const ParamTypeInfo& row = param_type_info(type);
  long v = std::lround(row.scale * value_to_display(type, raw));
  v += delta < 0 ? -row.step : row.step;
  v = std::clamp<long>(v, row.minimum, row.maximum);
  return display_to_raw(type, static_cast<double>(v) / row.scale);
}

// Dynamics threshold: always onto the 0.5 dB grid, strictly past the current value.
uint16_t step_threshold(uint16_t raw, int delta) {
  const ParamTypeInfo& row = param_type_info(9);
  const long g = std::lround(10 * value_to_display(9, raw));
  const long below = g >= 0 ? g / 5 * 5 : -((-g + 4) / 5 * 5);  // largest multiple of 5 <= g
  long v = delta > 0 ? below + 5 : (below == g ? g - 5 : below);
  v = std::clamp<long>(v, row.minimum, row.maximum);
  return display_to_raw(9, v / 10.0);
}

// A table entry in units of 1/per_unit (ratio: tenths, Q: hundredths). Entries are floats
// with at most three decimals: taken back to exact thousandths first, a half such as
// 17.615 (float 17.6149997...) rounds up like the decimal it stands for.
uint16_t table_entry_units(double entry, int per_unit) {
  const double thousandths = std::round(entry * 1000);
  return static_cast<uint16_t>(std::lround(thousandths * per_unit / 1000));
}

// The neighbouring entry along the type's step table, limited to the table.
double step_table_entry(int type, uint16_t raw, int delta) {
  const StepTable table = step_table(type);
  const int index = step_index(type, value_to_display(type, raw));
  return table.values[std::clamp(delta >= 0 ? index + 1 : index - 1, 0, table.count - 1)];
}

uint16_t step_level(int type, uint16_t raw, int delta, int selector) {
  if (selector == 2) return with_flag(raw, 0x8000, delta);
  if (selector == 1) return with_flag(raw, 0x4000, delta);
  if (selector != 0) return raw;
  const uint16_t flags = raw & 0xC000;
  if (type == 13) return static_cast<uint16_t>(flags | step_generic(13, raw & 0x3FFF, delta));
  double entry = step_table_entry(type, raw, delta);
  // A send or level stops at 0 dB, where its range ends; only faders go on to +10 dB.
  // Upward it never lands lower than it was (a level the device set above 0 dB stays).
  const double top = FADER_STEPS[FADER_STEP_0DB];
  if (type == 15 && delta >= 0 && entry > top) {
    if (value_to_display(15, raw) >= top) return raw;
    entry = top;
  }
  return static_cast<uint16_t>(flags | display_to_raw(type, entry));
}

uint16_t step_filter_shape(int type, uint16_t raw, int delta, int selector) {
  FilterShape shape;
  if (!filter_shape_decode(type, raw, &shape)) return filter_shape_code(type, {0, 0});  // Butterworth 12 dB
  if (selector == 0) {
    const long long family = shape.family + static_cast<long long>(delta);
    shape.family = static_cast<int>(std::clamp<long long>(family, 0, FILTER_FAMILY_COUNT - 1));
  } else if (selector == 1) {
    int found = -1;
    if (delta > 0) {
      for (int s = shape.slope + 1; s < FILTER_SLOPE_COUNT && found < 0; ++s)
        if (filter_slope_selectable(s)) found = s;
      for (int s = FILTER_SLOPE_COUNT - 1; s >= 0 && found < 0; --s)
        if (filter_slope_selectable(s)) found = s;
    } else {
      for (int s = shape.slope - 1; s >= 0 && found < 0; --s)
        if (filter_slope_selectable(s)) found = s;
      for (int s = 0; s < FILTER_SLOPE_COUNT && found < 0; ++s)
        if (filter_slope_selectable(s)) found = s;
    }
    shape.slope = found;
  }
  return filter_shape_code(type, shape);
}

uint16_t step_by_delta(uint16_t raw, int delta, int maximum) {
  return static_cast<uint16_t>(std::clamp<long long>(static_cast<long long>(raw) + delta, 0, std::max(maximum, 0)));
}

}  // namespace

uint16_t step_value(int type, uint16_t raw, int delta, int selector, int effect_type) {
  switch (type) {
    case 1:
      return delta >= 0 ? 1 : 0;
    case 9:
      return step_threshold(raw, delta);
    case 11:
      return table_entry_units(step_table_entry(11, raw, delta), 10);
    case 13:
    case 14:
    case 15:
      return step_level(type, raw, delta, selector);
    case 16:
    case 17:
      return step_filter_shape(type, raw, delta, selector);
    case 18:
    case 19:
    case 20:
      return display_to_raw(type, step_table_entry(type, raw, delta));
    case 22:
      return table_entry_units(step_table_entry(22, raw, delta), 100);
    case 24:
      return step_by_delta(raw, delta, effect_a_max(effect_type));
    case 25:
      return step_by_delta(raw, delta, effect_b_max(effect_type));
    default:
      return step_generic(type, raw, delta);
  }
}

uint16_t step_param(ParamId id, int delta, int selector) {
  if (id > PARAM_LAST) return 0;
  const int type = param_value_type(id);
  const uint16_t raw = param_get(id);
  const int effect_type = (type == 24 || type == 25) ? param_effect_type(id) : 0;
  const uint16_t next = step_value(type, raw, delta, selector, effect_type);
  if (static_cast<int16_t>(next) == static_cast<int16_t>(raw)) return raw;
  param_apply(id, next);
  // Effect numbers also go out at once so the engine switches without waiting for the queue.
  if (type == 26 && step_send_now_handler) step_send_now_handler(id, next);
  return next;
}
