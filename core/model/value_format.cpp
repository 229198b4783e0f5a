/*
 * Turns raw values into short display texts and looks up the type, display value and knob position
 * of stored parameters. The by-id functions fetch type and raw value from the store and pass them
 * on to the by-type ones, which pick a formatter. The texts share one buffer, so a caller must use
 * or copy a result before formatting again. The plain variants work through a file-wide flag that
 * unit_suffix reads.
 */
#include "core/model/value_format.h"

#include <cmath>

#include "core/base/utf8.h"
#include "core/model/effects.h"
#include "core/model/filter_shapes.h"
#include "core/model/format_buffer.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/value_convert.h"
#include "core/text/translate.h"

namespace {

// Set by the _plain formatters for the length of one call: the unit suffix is left out.
bool format_no_unit = false;

// Translated texts can be longer than the buffer: cut them between characters.
const char* copy_text(const char* text) {
  // The byte held back is for the terminator written below.
  const size_t length = utf8_cut_length(text, std::strlen(text), FORMAT_BUFFER_SIZE - 1);
  std::memcpy(format_buffer, text, length);
  format_buffer[length] = '\0';
  return format_buffer;
}

const char* unit_suffix(const char* unit) { return unit && !format_no_unit ? unit : ""; }

// Display value with the row's decimals, then its unit.
const char* format_generic(int type, uint16_t raw) {
  const ParamTypeInfo& row = param_type_info(type);
  const double display = value_to_display(type, raw) + 0.0;  // + 0.0 turns -0.0 into 0.0
  const char* unit = unit_suffix(row.unit);
  if (row.decimals == 2) return format_into_buffer("%.2f%s", display, unit);
  if (row.decimals == 1) return format_into_buffer("%.1f%s", display, unit);
  return format_into_buffer("%d%s", static_cast<int>(std::round(display)), unit);
}

const char* format_pan(uint16_t raw) {
  const int p = static_cast<int>(value_to_display(2, raw));  // truncation; the nudge keeps it stable
  // Raw 70 reads as -30.001, which truncates to -30 and prints as L 30%.
  if (p < 0) return format_into_buffer("L %d%%", -p);
  if (p > 0) return format_into_buffer("R %d%%", p);
  return format_into_buffer("L = R");
}

}  // namespace


// Type 0 falls into the default branches of the conversions, so an id out of range is treated as a
// plain number.
int param_value_type(ParamId id) { return id <= PARAM_LAST ? param_type(id) : 0; }

int param_effect_type(ParamId id) {
  if (id > PARAM_LAST) return 0;
  return param_get(effect_param(param_channel(id), 40));
}

double param_display(ParamId id) { return value_to_display(param_value_type(id), param_get(id)); }

int param_position(ParamId id) {
  const int type = param_value_type(id);
  // The scale applies to display units, so the raw value has to be converted first.
  return value_to_position(type, value_to_display(type, param_get(id)));
}

const char* format_frequency(uint16_t raw) {
  const double hz = frequency_hz(raw);
  const long tenths = std::lround(10 * hz);
  const char* unit = unit_suffix("Hz");
  // Compared in whole tenths to avoid float noise: 19.6 Hz (196) and 20600 Hz (206000) are off,
  // while 19.7 and 20000 still print as numbers.
  if (tenths < 197 || tenths > 200000) return format_into_buffer("OFF");
  if (tenths <= 999) return format_into_buffer("%.1f%s", hz, unit);
  if (tenths <= 9999) return format_into_buffer("%ld%s", std::lround(hz), unit);
  // Three significant digits: 1234 Hz prints as 1.23kHz. The k is part of the format, not the
  // unit, so the plain text keeps its magnitude as 1.23k.
  return format_into_buffer("%.3gk%s", std::lround(hz) / 1000.0, unit);
}

const char* format_filter_shape(uint16_t raw) {
  FilterShape shape;
  if (!filter_shape_lookup(raw, &shape)) {
    format_buffer[0] = '\0';
    // The second terminator gives format_second_text an empty string to find.
    format_buffer[1] = '\0';
    return format_buffer;
  }
  const char* slope = filter_slope_text(shape.slope);
  const size_t slope_size = std::strlen(slope) + 1;
  // The slope text always fits; the family name gets what is left.
  const char* family = filter_family_name(shape.family);
  // slope_size already counts the slope's terminator; the extra 1 is for the family's. With "24dB"
  // that leaves 24 - 5 - 1 = 18 bytes for the name.
  const size_t family_length = utf8_cut_length(family, std::strlen(family), FORMAT_BUFFER_SIZE - slope_size - 1);
  std::memcpy(format_buffer, family, family_length);
  format_buffer[family_length] = '\0';
  std::memcpy(format_buffer + family_length + 1, slope, slope_size);
  return format_buffer;
}

const char* format_value(int type, uint16_t raw) {
  switch (type) {
    case 2: return format_pan(raw);
    case 11: return format_into_buffer("1 : %.1f", raw / 10.0);
    case 13:
    case 14:
    case 15:
      // Masked first, so a level of 0 matches whatever bits 14 and 15 hold; format_generic would
      // show it as -120.
      if ((raw & 0x3FFF) == 0) return format_into_buffer("-∞");
      return format_generic(type, raw & 0x3FFF);
    case 16:
    case 17: return format_filter_shape(raw);
    case 18:
    case 19:
    case 20: return format_frequency(raw);
    case 21: return format_into_buffer("%.1fdB", (raw - 500) / 10.0);  // unit kept in the plain text too
    case 23: return copy_text(effect_name(raw));
    case 33: return copy_text(raw ? tr("正相") : tr("反相"));
    case 34: return raw ? format_into_buffer("%d", raw) : copy_text(tr("关"));
    default: return format_generic(type, raw);
  }
}

const char* format_value_plain(int type, uint16_t raw) {
  format_no_unit = true;
  const char* text = format_value(type, raw);
  // Without this reset, later ordinary calls would lose their units too.
  format_no_unit = false;
  return text;
}

const char* format_param(ParamId id) {
  const int type = param_value_type(id);
  const uint16_t raw = param_get(id);
  // Types 24 and 25 depend on the engine's current effect, which is found through the id;
  // format_value receives only type and raw value.
  if (type == 24) return format_effect_a(param_effect_type(id), raw);
  if (type == 25) return format_effect_b(param_effect_type(id), raw);
  return format_value(type, raw);
}

const char* format_param_plain(ParamId id) {
  // Sets the flag itself because format_value_plain takes no id and so could not resolve the
  // effect type.
  format_no_unit = true;
  const char* text = format_param(id);
  format_no_unit = false;
  return text;
}
