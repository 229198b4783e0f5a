#include "core/base/utf8.h"

size_t utf8_cut_length(const char* text, size_t length, size_t max_bytes) {
  if (length <= max_bytes) return length;
  size_t cut = max_bytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the split character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

size_t utf8_char_count(const char* text) {
  size_t n = 0;
  for (const char* p = text; *p; ++p)
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
  return n;
}
