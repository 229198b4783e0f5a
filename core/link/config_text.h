#pragma once
#include <cstddef>
#include <initializer_list>

// Key=value texts of the device's configuration commands: lines separated by "\n", each
// KEY=VALUE; key and value trimmed of spaces, a value ends at "\r", "\n", a zero byte or
// the end. Lines without "=" are skipped; an empty value is valid.

// Calls fn(key, value, user) for every line whose key and value fit the given limits
// (in bytes; longer lines are skipped).
using ConfigEntryFn = void (*)(const char* key, const char* value, void* user);
void config_text_each(const char* text, size_t max_key, size_t max_value, ConfigEntryFn fn, void* user);

// The value of `key` (among keys and values within the limits) copied into `value`;
// false when the key is absent.
bool config_text_find(const char* text, const char* key, size_t max_key, size_t max_value, char* value,
                      size_t value_size);

// Builds a command text: `format` with each "%s" replaced by the next of `values` (no
// other conversions). Returns the length, or -1 with nothing usable in `out` when a value
// holds a control character (a line feed would add a line of its own to the command) or
// the text does not fit into `size` bytes with its terminator. Every command text is
// built here.
int config_text_format(char* out, size_t size, const char* format, std::initializer_list<const char*> values);
