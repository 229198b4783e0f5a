/*
 * Reads and builds KEY=VALUE command texts. config_text_each does all the parsing and calls back
 * for each accepted line; config_text_find is a search on top of it. config_text_format works the
 * other way, filling a template with checked values. Because values may be secret, temporary
 * copies and half-built output are wiped.
 */
#include "core/link/config_text.h"

#include <cstring>
#include <string>

#include "core/base/secure_wipe.h"
#include "core/base/text_controls.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t'; }

std::string trim(const char* begin, const char* end) {
  while (begin < end && is_space(*begin)) ++begin;
  while (end > begin && is_space(end[-1])) --end;
  return std::string(begin, end);
}

}  // namespace

void config_text_each(const char* text, size_t max_key, size_t max_value, ConfigEntryFn fn, void* user) {
  const char* line = text;
  while (*line) {
    const char* end = std::strchr(line, '\n');
    if (!end) end = line + std::strlen(line);
    // The first "=" divides the line, so a value may itself contain "=".
    const char* eq = static_cast<const char*>(std::memchr(line, '=', static_cast<size_t>(end - line)));
    if (eq) {
      const char* value_end = eq + 1;
      while (value_end < end && *value_end != '\r') ++value_end;
      std::string key = trim(line, eq);
      std::string value = trim(eq + 1, value_end);
      // Limits apply after trimming. The callback gets pointers into strings wiped right after it,
      // so it must copy what it wants to keep.
      if (key.size() <= max_key && value.size() <= max_value) fn(key.c_str(), value.c_str(), user);
      // A value may be a key the device reports (AP_KEY): its copies do not outlive the call.
      secure_wipe(key);
      secure_wipe(value);
    }
    // A last line without a line feed ends at the terminator, which also ends the loop.
    line = *end ? end + 1 : end;
  }
}

bool config_text_find(const char* text, const char* key, size_t max_key, size_t max_value, char* value,
                      size_t value_size) {
  // The callback is a plain function pointer and cannot capture, so the search state travels
  // through the user pointer.
  struct Search {
    const char* key;
    char* value;
    size_t size;
    bool found;
  } search{key, value, value_size, false};
  config_text_each(
      text, max_key, max_value,
      [](const char* k, const char* v, void* user) {
        auto* s = static_cast<Search*>(user);
        // The first matching line wins; later duplicates are ignored.
        if (s->found || std::strcmp(k, s->key) != 0) return;
        s->found = true;
        // With a zero-size buffer the key still counts as found, but nothing is written.
        if (s->size == 0) return;
        std::strncpy(s->value, v, s->size - 1);
        s->value[s->size - 1] = '\0';
      },
      &search);
  return search.found;
}

int config_text_format(char* out, size_t size, const char* format, std::initializer_list<const char*> values) {
  if (size == 0) return -1;
  for (const char* v : values)
    if (text_has_control(v)) return -1;
  const char* const* next = values.begin();
  size_t n = 0;
  auto put = [&](const char* text, size_t length) {
    // The >= keeps one byte back for the terminator: a size of 8 takes at most 7 characters.
    if (n + length >= size) return false;
    std::memcpy(out + n, text, length);
    n += length;
    return true;
  };
  for (const char* f = format; *f;) {
    // A "%s" left over after the last value is copied literally. Inserted values are not scanned
    // again, so a "%s" inside one stays text.
    const bool field = f[0] == '%' && f[1] == 's' && next != values.end();
    const bool fits = field ? put(*next, std::strlen(*next)) : put(f, 1);
    if (!fits) {
      // The part already written may hold a password.
      secure_wipe(out, n);
      return -1;
    }
    if (field) {
      ++next;
      f += 2;
    } else {
      ++f;
    }
  }
  out[n] = '\0';
  return static_cast<int>(n);
}
