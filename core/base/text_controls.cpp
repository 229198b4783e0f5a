/*
 * Finds control characters in UTF-8 text and rewrites them as visible hex. The check scans bytes
 * up to the terminating zero, while the escaper steps by whole decoded characters within the given
 * length.
 */
#include "core/base/text_controls.h"

#include <cstdio>

namespace {

bool is_c0_or_del(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A C1 control in UTF-8: C2 followed by 80..9F.
bool is_c1(const unsigned char* p) { return p[0] == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F; }

// Length of the well-formed UTF-8 character at p (at most `left` bytes), 0 when none begins there.
size_t utf8_char_length(const unsigned char* p, size_t left) {
  const unsigned char c = p[0];
  size_t n = 0;
  unsigned min = 0;
  if (c < 0x80) return 1;
  // C0 and C1 could only begin overlong forms of ASCII, so they are no lead bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (left < n) return 0;
  // Keeps the lead byte's payload bits: for n = 3 the mask is 0x0F, so E4 gives 4.
  unsigned cp = c & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (p[i] & 0x3F);
  }
  // Rejects overlong forms, surrogates and values past U+10FFFF: E0 80 80 decodes to 0, below
  // 0x800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void put_hex(std::string* out, unsigned value) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02x", value & 0xFF);
  *out += hex;
}

}  // namespace

bool text_has_control(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  // is_c1 may look one byte ahead, since *p is not the terminator.
  for (; *p; ++p)
    if (is_c0_or_del(*p) || is_c1(p)) return true;
  return false;
}

std::string text_escape_controls(const char* text, size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  std::string out;
  out.reserve(length);
  size_t i = 0;
  while (i < length) {
    const size_t n = utf8_char_length(p + i, length - i);
    if (n == 0) {
      put_hex(&out, p[i]);
      i += 1;
    } else if (n == 1 && is_c0_or_del(p[i])) {
      put_hex(&out, p[i]);
      i += 1;
    } else if (n == 2 && is_c1(p + i)) {
      // The second byte alone equals the code point: C2 9B is U+009B.
      put_hex(&out, p[i + 1]);
      i += 2;
    } else {
      out.append(text + i, n);
      i += n;
    }
  }
  return out;
}
