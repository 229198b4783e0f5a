/*
 * Writes diagnostic text to one shared stream, looked up on every call, so a redirection takes
 * effect with the next output.
 */
#include "core/base/console.h"

#include <cstdarg>

#include "core/base/app_state.h"

namespace {
std::FILE* g_stream = nullptr;
std::FILE* out() { return g_stream ? g_stream : stdout; }
}  // namespace

void console_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(out(), format, args);
  va_end(args);
}

// The text is not a format: a percent sign in it is printed as it stands.
void console_line(const char* text) {
  std::fputs(text, out());
  std::fputc('\n', out());
}

void console_info(const char* format, ...) {
  if (log_level <= 2) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(out(), format, args);
  va_end(args);
}

void console_set_stream(std::FILE* stream) { g_stream = stream; }
