#include "core/model/value_parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <regex>

#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/value_format.h"

namespace {

// Every accepted form, anchored so it must match the whole text. Compiled once, on first use.
struct Patterns {
  std::regex integer{R"(^\s*([+-]?\d+)\s*$)"};  // captured only to read the number
  std::regex number{R"(^\s*([-+]?[0-9]+\.?[0-9]*)\s*$)"};
  std::regex db{R"(^\s*([-+]?[0-9]+\.?[0-9]*)\s*[dD][bB]\s*$)"};
  std::regex ms{R"(^\s*([-+]?[0-9]+\.?[0-9]*)\s*[mM][sS]\s*$)"};
  std::regex ratio{R"(^\s*1\s*:\s*([0-9]+\.?[0-9]*)\s*$)"};
  std::regex off{R"(^\s*[oO][fF][fF]\s*$)"};
  std::regex hz{R"(^\s*([0-9]+\.?[0-9]*)[hH][zZ]\s*$)"};
  std::regex k{R"(^\s*([0-9]+\.?[0-9]*)k\s*$)"};
  std::regex khz{R"(^\s*([0-9]+\.?[0-9]*)k[hH][zZ]\s*$)"};
  std::regex centre{R"(^\s*[lL]+\s*=\s*[rR]+\s*$)"};
  std::regex side{R"(^\s*([lLrR]+)\s*(\d+)\s*%?\s*$)"};
};

const Patterns& patterns() {
  static const Patterns compiled;
  return compiled;
}

// A captured decimal number ([+-]digits[.digits]). Read without the C library's locale,
// which may use a decimal comma once the window system has set it. A number too large
// for a double becomes infinity (later limited to a bound), one too small becomes 0.
double read_decimal(const std::csub_match& capture) {
  const char* first = capture.first;
  const char* last = capture.second;
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) negative = *first++ == '-';
  double value = 0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    const char* point = std::find(first, last, '.');
    value = std::find_if(first, point, [](char c) { return c != '0'; }) != point ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

// Reads capture `group` of a pattern as a decimal number.
bool match_number(const std::regex& pattern, const char* text, double* number, int group = 1) {
  std::cmatch m;
  if (!std::regex_match(text, m, pattern)) return false;
  *number = read_decimal(m[group]);
  return true;
}

bool match_any(std::initializer_list<const std::regex*> forms, const char* text, double* number) {
  for (const std::regex* form : forms)
    if (match_number(*form, text, number)) return true;
  return false;
}

// round(scale x number), limited to the row's range; any size of number ends at a bound.
long limit(const ParamTypeInfo& row, double number) {
  const double v = std::round(row.scale * number);
  if (!(v >= row.minimum)) return row.minimum;
  if (v > row.maximum) return row.maximum;
  return static_cast<long>(v);
}

bool parse_pan(const char* text, double* number) {
  const Patterns& p = patterns();
  if (match_number(p.integer, text, number)) return true;
  if (std::regex_match(text, p.centre)) {
    *number = 0;
    return true;
  }
  std::cmatch m;
  if (!std::regex_match(text, m, p.side)) return false;
  const double amount = read_decimal(m[2]);
  *number = (*m[1].first == 'L' || *m[1].first == 'l') ? -amount : amount;
  return true;
}

// The forms a type accepts; false when the text is none of them.
bool parse_typed(const char* text, int type, int selector, uint16_t stored, uint16_t* raw) {
  const Patterns& p = patterns();
  const ParamTypeInfo& row = param_type_info(type);
  const auto convert = [&](long limited) { return display_to_raw(type, static_cast<double>(limited) / row.scale); };
  double n;
  switch (type) {
    case 2:
      if (!parse_pan(text, &n)) return false;
      *raw = convert(limit(row, n));
      return true;
    case 3:
    case 22:
      if (!match_number(p.number, text, &n)) return false;
      *raw = static_cast<uint16_t>(limit(row, n));  // raw units are the scaled display units
      return true;
    case 11:
      if (!match_any({&p.number, &p.ratio}, text, &n)) return false;
      *raw = static_cast<uint16_t>(limit(row, n));  // tenths
      return true;
    case 4:
    case 9:
      if (!match_any({&p.number, &p.db}, text, &n)) return false;
      *raw = convert(limit(row, n));
      return true;
    case 10:
    case 12:
    case 32:
      if (!match_any({&p.number, &p.ms}, text, &n)) return false;
      *raw = convert(limit(row, n));
      return true;
    case 13:
    case 14:
    case 15:
      if (selector != 0 || !match_any({&p.number, &p.db}, text, &n)) return false;
      *raw = static_cast<uint16_t>(convert(limit(row, n)) | (stored & 0xC000));
      return true;
    case 18:
    case 19:
    case 20:
      if (std::regex_match(text, p.off)) {
        // "off" is the end where the filter is off: the bottom of a high-pass (and of an
        // EQ band, which has no off), the top of a low-pass.
        *raw = convert(type == 19 ? row.maximum : row.minimum);
        return true;
      }
      if (match_any({&p.number, &p.hz}, text, &n)) {
        *raw = convert(limit(row, n));
        return true;
      }
      if (!match_any({&p.k, &p.khz}, text, &n)) return false;
      *raw = convert(limit(row, n * 1000));
      return true;
    case 21:
      if (!match_any({&p.number, &p.db}, text, &n)) return false;
      *raw = static_cast<uint16_t>(std::clamp<long>(limit(row, n) + 500, 0, 0xFFFF));
      return true;
    default:
      return false;
  }
}

}  // namespace

uint16_t parse_value(const char* text, ParamId id, int selector) {
  const uint16_t stored = param_get(id);
  if (!text) return stored;
  uint16_t raw;
  if (parse_typed(text, param_value_type(id), selector, stored, &raw)) return raw;
  // Any other whole number is taken as the raw value itself, kept within 16 bits.
  double n;
  if (match_number(patterns().integer, text, &n)) return static_cast<uint16_t>(std::clamp(n, 0.0, 65535.0));
  return stored;
}
