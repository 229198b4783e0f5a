#pragma once
#include <cstdio>

// Diagnostic output on standard output. Standard output is made line-buffered at start,
// so every finished line reaches a redirected log at once.
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text followed by a newline.
void console_line(const char* text);
// A log line whose format starts with "[INFO]": printed only when log_level is above 2.
void console_info(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Redirects the output (tests); nullptr restores standard output.
void console_set_stream(std::FILE* stream);
