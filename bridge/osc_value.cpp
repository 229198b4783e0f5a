/*
 * Translates between OSC arguments and the raw 16-bit values of the parameter store. The leaf kind
 * of an address picks the path: number leaves work in display units, through text on the way in
 * and through a slider-like position on the way out, while the other numeric leaves carry the raw
 * integer. osc_value_expected takes its limits from the same range functions as the parsing, so
 * the error text names the limits that are applied.
 */
#include "bridge/osc_value.h"

#include <lo/lo_lowlevel.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "bridge/osc_args.h"
#include "core/base/text_controls.h"
#include "core/base/utf8.h"
#include "core/model/names.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/value_convert.h"
#include "core/model/value_parse.h"

namespace {

// A float sent for a bound (10.0 dB, 0.6) may come out a hair beyond it.
constexpr double RANGE_SLACK = 1e-3;

// T and F are not numbers here, so a number leaf refuses them; integer_of handles them before
// calling this.
bool number_of(char type, const lo_arg* arg, double* out) {
  switch (type) {
    case LO_INT32:
      *out = osc_arg_int32(arg);
      return true;
    case LO_INT64:
      *out = static_cast<double>(osc_arg_int64(arg));
      return true;
    case LO_FLOAT:
      *out = osc_arg_float(arg);
      return true;
    case LO_DOUBLE:
      *out = osc_arg_double(arg);
      return true;
    default:
      return false;
  }
}

// Integer addresses: i and h, a float or double holding a whole number (what sliders and
// buttons of many OSC surfaces send), T and F.
bool integer_of(char type, const lo_arg* arg, double* out) {
  if (type == LO_TRUE || type == LO_FALSE) {
    *out = type == LO_TRUE ? 1 : 0;
    return true;
  }
  if (!number_of(type, arg, out)) return false;
  // 3.0 passes and 3.5 does not. Infinity equals its own floor, so it needs the separate finite
  // test.
  return std::isfinite(*out) && *out == std::floor(*out);
}

OscStatus parse_number(const OscAddress& address, char type, const lo_arg* arg, uint16_t* raw) {
  double value = 0;
  if (!number_of(type, arg, &value)) return OSC_WRONG_TYPE;
  double low = 0, high = 0;
  osc_number_range(address, &low, &high);
  // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
  // refused too.
  if (!(value >= low - RANGE_SLACK && value <= high + RANGE_SLACK)) return OSC_OUT_OF_RANGE;
  // Removes the slack again: with an upper bound of 10, 10.0005 is accepted and becomes 10, while
  // 10.002 was refused above.
  value = std::fmin(std::fmax(value, low), high);
  // The text the operator would type: whole numbers for the types counted in units, a
  // decimal number for the rest (both are forms the parser takes for that type).
  char text[40];
  const int value_type = param_type(address.target);
  // With scale 1, 29.6 becomes "30"; with other scales, -10 becomes "-10.0000".
  if (param_type_info(value_type).scale == 1)
    std::snprintf(text, sizeof text, "%ld", std::lround(value));
  else
    std::snprintf(text, sizeof text, "%.4f", value);
  *raw = parse_value(text, address.target, 0);
  return OSC_OK;
}

}  // namespace

OscStatus osc_value_parse(const OscAddress& address, char type, const lo_arg* arg, uint16_t* raw) {
  switch (address.leaf) {
    case OSC_LEAF_NUMBER:
      return parse_number(address, type, arg, raw);
    case OSC_LEAF_RAW:
    case OSC_LEAF_CHOICE:
    case OSC_LEAF_EFFECT: {
      double value = 0;
      if (!integer_of(type, arg, &value)) return OSC_WRONG_TYPE;
      int low = 0, high = 0;
      osc_leaf_range(address, &low, &high);
      // Compared as double, before the narrowing cast, so a huge h argument is refused instead of
      // being cut down to some valid value.
      if (value < low || value > high) return OSC_OUT_OF_RANGE;
      *raw = static_cast<uint16_t>(value);
      return OSC_OK;
    }
    case OSC_LEAF_NAME:
    case OSC_LEAF_READ_ONLY:
      break;
  }
  return OSC_WRONG_TYPE;
}

bool osc_name_acceptable(const char* text) {
  const size_t length = std::strlen(text);
  char clean[NAME_SIZE * 8];
  if (length >= sizeof clean) return false;
  // utf8_sanitize replaces every broken byte: a well-formed text comes back unchanged.
  const size_t written = utf8_sanitize(reinterpret_cast<const unsigned char*>(text), length, clean, sizeof clean);
  // The byte comparison is needed besides the length, since a replacement may be as long as what
  // it replaces.
  return written == length && std::memcmp(clean, text, length) == 0 && !text_has_control(text);
}

void osc_value_add(lo_message message, const OscAddress& address) {
  if (address.leaf == OSC_LEAF_NAME) {
    // For a name leaf the target is a strip index; for the others it is a parameter id, which is
    // why names are dealt with before param_get.
    lo_message_add_string(message, strip_name(address.target));
    return;
  }
  const uint16_t raw = param_get(address.target);
  if (address.leaf != OSC_LEAF_NUMBER) {
    lo_message_add_int32(message, raw);
    return;
  }
  const int type = param_type(address.target);
  // Going to a position and back rounds the value to the steps the type can show.
  const int position = value_to_position(type, value_to_display(type, raw));
  lo_message_add_float(message, static_cast<float>(position_to_display(type, position)));
}

std::string osc_value_expected(const OscAddress& address) {
  char text[96];
  int low = 0, high = 0;
  switch (address.leaf) {
    case OSC_LEAF_NUMBER: {
      double lo = 0, hi = 0;
      osc_number_range(address, &lo, &hi);
      const int decimals = osc_number_decimals(address);
      const char* unit = osc_unit(address);
      // The unit and its comma appear only when the unit is not empty; osc_unit must therefore
      // return a string, not null.
      std::snprintf(text, sizeof text, "f (%s%s%.*f .. %.*f)", unit, *unit ? ", " : "", decimals, lo, decimals, hi);
      break;
    }
    case OSC_LEAF_NAME:
      return "s";
    case OSC_LEAF_READ_ONLY:
      return "no argument (asked only)";
    default:
      osc_leaf_range(address, &low, &high);
      std::snprintf(text, sizeof text, "i (%d .. %d)", low, high);
      break;
  }
  return text;
}
