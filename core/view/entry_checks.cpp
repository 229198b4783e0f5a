/*
 * Checks typed text by scanning it once per rule and changes nothing. The password checks return
 * the first rule broken, so the order of the tests decides which one is reported.
 */
#include "core/view/entry_checks.h"

#include <cstring>

#include "core/base/text_controls.h"
#include "core/base/utf8.h"

PasswordCheck password_check(const char* text) {
  if (utf8_char_count(text) > PASSWORD_MAX_CHARS) return PASSWORD_TOO_LONG;
  if (text_has_control(text)) return PASSWORD_HAS_CONTROL;
  if (std::strchr(text, ' ')) return PASSWORD_HAS_SPACE;
  return PASSWORD_OK;
}

PasswordCheck lock_password_check(const char* text) {
  return text_has_control(text) ? PASSWORD_HAS_CONTROL : PASSWORD_OK;
}

// Leading zeros pass, as in 010.0.0.1.
bool text_is_ipv4(const char* text) {
  if (std::strlen(text) > 15) return false;
  const char* p = text;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (*p != '.') return false;
      ++p;
    }
    int digits = 0;
    int value = 0;
    while (*p >= '0' && *p <= '9') {
      value = value * 10 + (*p - '0');
      ++digits;
      ++p;
      // Stopping at the fourth digit also keeps value small enough never to overflow.
      if (digits > 3) return false;
    }
    if (digits == 0 || value > 255) return false;
  }
  // Rejects anything after the fourth number, such as a trailing dot.
  return *p == '\0';
}
