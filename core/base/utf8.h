#pragma once
#include <cstddef>

// The longest prefix of text[0..length) that fits in max_bytes without splitting a
// UTF-8 character.
size_t utf8_cut_length(const char* text, size_t length, size_t max_bytes);

// Characters (not bytes) of a zero-terminated UTF-8 text.
size_t utf8_char_count(const char* text);
