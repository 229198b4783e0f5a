#pragma once
#include <cstddef>

// Checks of typed texts on the settings pages, before anything is sent.

enum PasswordCheck {
  PASSWORD_OK,
  PASSWORD_TOO_LONG,   // more than 8 characters
  PASSWORD_HAS_SPACE,  // a space anywhere
  PASSWORD_HAS_CONTROL,  // a control character anywhere (a pasted line break, a tab)
};
constexpr size_t PASSWORD_MAX_CHARS = 8;
// A password the device's own panel accepts (the length first: a long spaced text is long).
PasswordCheck password_check(const char* text);
// A password for the lock field, which takes any length (it keeps the first 11
// characters) and spaces, but no control character.
PasswordCheck lock_password_check(const char* text);

// Four decimal numbers 0..255 joined by single dots, at most 15 characters in all.
bool text_is_ipv4(const char* text);
