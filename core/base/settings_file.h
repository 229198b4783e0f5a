#pragma once
#include <cstddef>

// The settings file "nativecfg.ini" in the working directory: section "app", key "LANG".
extern const char* settings_file_path;

// Reads the language code into buffer (cut to size - 1 bytes, zero-terminated). Without
// a stored value: "zh-cn" when the locale environment names zh_CN, else "en".
void settings_get_language(char* buffer, size_t size);
// Stores the language code; false when the file cannot be written.
bool settings_set_language(const char* code);

// Whether the locale environment (LC_ALL, LC_MESSAGES, LANG; the first one set wins)
// names Chinese as spoken in the People's Republic of China.
bool settings_system_is_chinese();
