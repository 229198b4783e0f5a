/*
 * Formats printf-style text into one shared array, so each call overwrites the text returned
 * before.
 */
#include "core/model/format_buffer.h"

#include <cstdarg>
#include <cstdio>

char format_buffer[FORMAT_BUFFER_SIZE];

const char* format_into_buffer(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(format_buffer, sizeof format_buffer, format, args);
  va_end(args);
  return format_buffer;
}
