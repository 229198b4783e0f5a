#pragma once
#include <cstddef>

// The longest prefix of text[0..length) that fits in max_bytes without splitting a
// UTF-8 character.
size_t utf8_cut_length(const char* text, size_t length, size_t max_bytes);

// Characters (not bytes) of a zero-terminated UTF-8 text.
size_t utf8_char_count(const char* text);

// Appends the UTF-8 form of code point cp (surrogates and values above U+10FFFF become
// U+FFFD) to out, which must have room for 4 bytes; returns the bytes written.
size_t utf8_put(char* out, unsigned cp);

// Converts UTF-16 little-endian bytes to UTF-8 into out (capacity bytes, always
// terminated when capacity > 0). Stops at a zero code unit; an odd last byte is ignored;
// an unpaired surrogate becomes U+FFFD, so the result is always valid UTF-8. Only whole
// characters are written. Returns the length written.
size_t utf16le_to_utf8(const unsigned char* bytes, size_t length, char* out, size_t capacity);

// Copies UTF-8 text to out (capacity bytes, always terminated when capacity > 0), stopping
// at a zero byte; every byte that does not begin a well-formed character becomes U+FFFD.
// Only whole characters are written. Returns the length written.
size_t utf8_sanitize(const unsigned char* bytes, size_t length, char* out, size_t capacity);

// Converts UTF-8 text (well formed) to UTF-16 little-endian into out; only whole
// characters that fit into capacity bytes are written. Returns the bytes written.
size_t utf8_to_utf16le(const char* text, size_t length, unsigned char* out, size_t capacity);
