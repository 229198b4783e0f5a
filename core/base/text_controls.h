#pragma once
#include <cstddef>
#include <string>

// Control characters in texts that come from outside (typed, pasted, from the device, from
// a file): C0 (0x00..0x1F), DEL (0x7F) and C1 (U+0080..U+009F, written as C2 80..C2 9F).
// A line feed in a key=value command text would add lines of its own; an escape in a
// printed name would drive the terminal.

// Whether the zero-terminated UTF-8 text holds a control character.
bool text_has_control(const char* text);

// The text for a terminal: every control character written as "\x" and two lowercase hex
// digits of its code (ESC as "\x1b", U+009B as "\x9b"), every byte that does not begin a
// well-formed UTF-8 character as "\x" and the byte; everything else (Chinese included)
// as it is.
std::string text_escape_controls(const char* text, size_t length);
