#include "core/link/config_text.h"

#include <cstring>
#include <string>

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
    const char* eq = static_cast<const char*>(std::memchr(line, '=', static_cast<size_t>(end - line)));
    if (eq) {
      const char* value_end = eq + 1;
      while (value_end < end && *value_end != '\r') ++value_end;
      const std::string key = trim(line, eq);
      const std::string value = trim(eq + 1, value_end);
      if (key.size() <= max_key && value.size() <= max_value) fn(key.c_str(), value.c_str(), user);
    }
    line = *end ? end + 1 : end;
  }
}

bool config_text_find(const char* text, const char* key, size_t max_key, size_t max_value, char* value,
                      size_t value_size) {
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
        if (s->found || std::strcmp(k, s->key) != 0) return;
        s->found = true;
        if (s->size == 0) return;
        std::strncpy(s->value, v, s->size - 1);
        s->value[s->size - 1] = '\0';
      },
      &search);
  return search.found;
}
