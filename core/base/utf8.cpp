/*
 * Converts text between UTF-8 and UTF-16 and cuts or counts it by whole characters. Both
 * conversions into UTF-8 work out one code point at a time and hand it to put_fitting, which
 * encodes it through utf8_put and refuses one that would leave no room for the terminator. The
 * first refusal ends the conversion, so the output is a prefix that never stops inside a
 * character. The functions keep no state between calls.
 */
#include "core/base/utf8.h"

// Example: the bytes 61 C3 A9 with max_bytes 2 start at cut 2. text[2] is A9, a continuation byte,
// so the cut moves to 1, where C3 starts a character, and 1 is returned.
size_t utf8_cut_length(const char* text, size_t length, size_t max_bytes) {
  if (length <= max_bytes) return length;
  size_t cut = max_bytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the split character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

size_t utf8_put(char* out, unsigned cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    // U+20AC shows the split into 4, 6 and 6 bits: E2, 82, AC.
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

namespace {

// Appends one code point when it fits whole (with room left for the terminator).
bool put_fitting(char* out, size_t capacity, size_t* used, unsigned cp) {
  char bytes[4];
  const size_t n = utf8_put(bytes, cp);
  // With capacity 4 and one byte used, a two-byte character fits (1 + 2 + 1 = 4) and a three-byte
  // one does not. On refusal neither out nor used has changed.
  if (*used + n + 1 > capacity) return false;
  for (size_t i = 0; i < n; ++i) out[(*used)++] = bytes[i];
  return true;
}

}  // namespace

size_t utf16le_to_utf8(const unsigned char* bytes, size_t length, char* out, size_t capacity) {
  if (capacity == 0) return 0;
  size_t used = 0;
  const size_t units = length / 2;
  for (size_t i = 0; i < units; ++i) {
    unsigned unit = bytes[2 * i] | (bytes[2 * i + 1] << 8);
    if (unit == 0) break;
    unsigned cp = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const unsigned low = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // A lone surrogate is left as it is and utf8_put turns it into U+FFFD.
    if (!put_fitting(out, capacity, &used, cp)) break;
  }
  out[used] = 0;
  return used;
}

size_t utf8_sanitize(const unsigned char* bytes, size_t length, char* out, size_t capacity) {
  if (capacity == 0) return 0;
  size_t used = 0;
  size_t i = 0;
  while (i < length && bytes[i] != 0) {
    const unsigned b = bytes[i];
    // These defaults describe a bad byte: one U+FFFD for one byte consumed. Stray continuation
    // bytes, C0, C1 and F5 to FF match no branch below and keep them.
    unsigned cp = 0xFFFD;
    size_t take = 1;
    size_t need = 0;
    unsigned min = 0;
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      // min is the smallest code point that needs this many bytes, which exposes overlong forms:
      // E0 80 80 decodes to 0, below 0x800.
      need = 1, min = 0x80, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2, min = 0x800, cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3, min = 0x10000, cp = b & 0x07;
    }
    if (need > 0) {
      bool ok = true;
      for (size_t k = 1; ok && k <= need; ++k) {
        if (i + k >= length || (bytes[i + k] & 0xC0) != 0x80) ok = false;
        else cp = (cp << 6) | (bytes[i + k] & 0x3F);
      }
      // Overlong forms, surrogates and values past U+10FFFF are not well formed.
      if (ok && (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
      // On failure take stays 1, so the scan resumes right after the bad lead byte. E2 82 41
      // therefore gives U+FFFD twice and then "A".
      if (ok) take = need + 1;
      else cp = 0xFFFD;
    }
    if (!put_fitting(out, capacity, &used, cp)) break;
    i += take;
  }
  out[used] = 0;
  return used;
}

// No terminator is written; the caller has only the returned byte count to mark the end.
size_t utf8_to_utf16le(const char* text, size_t length, unsigned char* out, size_t capacity) {
  size_t used = 0;
  size_t i = 0;
  while (i < length) {
    const unsigned b = static_cast<unsigned char>(text[i]);
    unsigned cp = b;
    size_t n = 1;
    // The length comes from the lead byte alone and the following bytes are not checked, hence the
    // need for well-formed input.
    if (b >= 0xF0) cp = b & 0x07, n = 4;
    else if (b >= 0xE0) cp = b & 0x0F, n = 3;
    else if (b >= 0xC0) cp = b & 0x1F, n = 2;
    // A character cut off by the end of the text is dropped.
    if (i + n > length) break;
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += n;
    unsigned units[2] = {cp, 0};
    size_t count = 1;
    if (cp >= 0x10000) {
      units[0] = 0xD800 + ((cp - 0x10000) >> 10);
      units[1] = 0xDC00 + ((cp - 0x10000) & 0x3FF);
      count = 2;
    }
    // A surrogate pair needs four bytes and is stored whole or not at all.
    if (used + 2 * count > capacity) break;
    for (size_t k = 0; k < count; ++k) {
      out[used++] = static_cast<unsigned char>(units[k]);
      out[used++] = static_cast<unsigned char>(units[k] >> 8);
    }
  }
  return used;
}

size_t utf8_char_count(const char* text) {
  size_t n = 0;
  for (const char* p = text; *p; ++p)
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
  return n;
}
