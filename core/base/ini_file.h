#pragma once
#include <string>

// A small INI reader and writer. Section and key names match without regard to case;
// values are trimmed, and a value in matching quotes loses them. Lines the reader does
// not understand (garbage, binary data) are skipped when reading and kept byte for byte
// when writing.

// Finds `key` in `section` of an INI text. Returns false when it is not there.
bool ini_text_get(const std::string& text, const char* section, const char* key, std::string* value);
// Returns the text with `key` in `section` set to `value`; the section is appended when
// missing, and everything else is kept.
std::string ini_text_set(const std::string& text, const char* section, const char* key, const char* value);

// The same on a file. Reading a missing or unreadable file finds nothing. Writing
// creates the file when missing and replaces it atomically; false when that fails.
bool ini_read(const char* path, const char* section, const char* key, std::string* value);
bool ini_write(const char* path, const char* section, const char* key, const char* value);
