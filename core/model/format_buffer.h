#pragma once
#include <cstddef>

// The one shared buffer that every formatter writes its result into. Callers copy the
// text before the next format call.
constexpr size_t FORMAT_BUFFER_SIZE = 24;
extern char format_buffer[FORMAT_BUFFER_SIZE];

// snprintf into the shared buffer (cut to its size); returns the buffer.
const char* format_into_buffer(const char* format, ...) __attribute__((format(printf, 1, 2)));
