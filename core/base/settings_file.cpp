/*
 * Stores the language code in the settings file and falls back to the locale when none is stored.
 */
#include "core/base/settings_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/ini_file.h"

const char* settings_file_path = "./nativecfg.ini";

namespace {
constexpr const char* SECTION = "app";
constexpr const char* KEY = "LANG";

void copy_cut(const char* text, char* buffer, size_t size) {
  if (size == 0) return;
  const size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}
}  // namespace

bool settings_system_is_chinese() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset; the first one with a value decides alone.
    if (!value || !*value) continue;
    if (std::strncmp(value, "zh_CN", 5) != 0) return false;
    // Accepts "zh_CN" and "zh_CN.UTF-8" but not a longer word such as "zh_CNx".
    const char next = value[5];
    return next == '\0' || next == '.' || next == '@';
  }
  return false;
}

void settings_get_language(char* buffer, size_t size) {
  std::string value;
  // An empty stored value is treated like a missing one.
  if (!ini_read(settings_file_path, SECTION, KEY, &value) || value.empty() || value[0] == '\0')
    value = settings_system_is_chinese() ? "zh-cn" : "en";
  copy_cut(value.c_str(), buffer, size);
}

bool settings_set_language(const char* code) {
  return ini_write(settings_file_path, SECTION, KEY, code);
}
