/*
 * Runs tables of typed texts through the checks for passwords, lock passwords and IPv4 addresses,
 * plus the UTF-8 character count. Each table pairs accepted entries with ones just past a limit.
 */
#include <gtest/gtest.h>

#include "core/base/utf8.h"
#include "core/view/entry_checks.h"

namespace {

TEST(EntryChecks, PasswordsOfAtMostEightCharactersWithoutSpaces) {
  struct Case {
    const char* text;
    PasswordCheck check;
  };
  // The rows fix which complaint wins: length first, then control characters, then spaces. "a\tb
  // c" has both a tab and a space and reports the control character. The four repeated pairs are 8
  // characters but 24 bytes in UTF-8.
  const Case cases[] = {
      {"", PASSWORD_OK},
      {"12345678", PASSWORD_OK},
      {"123456789", PASSWORD_TOO_LONG},
      {"密码密码密码密码", PASSWORD_OK},  // characters, not bytes
      {"密码密码密码密码x", PASSWORD_TOO_LONG},
      {"ab cd", PASSWORD_HAS_SPACE},
      {" ", PASSWORD_HAS_SPACE},
      {"a b c d e", PASSWORD_TOO_LONG},  // too long wins over the space
      {"pw\nLOCK=OFF", PASSWORD_TOO_LONG},  // too long wins over the control character
      {"pw\nX=1", PASSWORD_HAS_CONTROL},  // a pasted line break
      {"a\tb c", PASSWORD_HAS_CONTROL},
      {"\x1b", PASSWORD_HAS_CONTROL},
      {"ab\x7f", PASSWORD_HAS_CONTROL},
  };
  // PrintToString escapes control characters, so a failing row stays readable.
  for (const Case& c : cases) EXPECT_EQ(password_check(c.text), c.check) << testing::PrintToString(c.text);
}

// The lock field takes any length (it is cut) and spaces, but no control character.
TEST(EntryChecks, LockPasswordsWithoutControlCharacters) {
  struct Case {
    const char* text;
    PasswordCheck check;
  };
  const Case cases[] = {
      {"", PASSWORD_OK},
      {"a long pass phrase", PASSWORD_OK},
      {"密码 密码", PASSWORD_OK},
      {"pw\nLOCK=OFF", PASSWORD_HAS_CONTROL},
      {"pw\r", PASSWORD_HAS_CONTROL},
      {"\x1b[A", PASSWORD_HAS_CONTROL},
  };
  for (const Case& c : cases) EXPECT_EQ(lock_password_check(c.text), c.check) << testing::PrintToString(c.text);
}

TEST(EntryChecks, DottedIpv4Addresses) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Leading zeros are accepted as long as a part has at most three digits, so 001 passes and 0001
  // does not. A trailing space or dot is refused.
  const Case cases[] = {
      {"10.0.0.1", true},          {"255.255.255.255", true}, {"0.0.0.0", true},
      {"192.168.1.300", false},    {"1.2.3", false},          {"1.2.3.4.5", false},
      {"-1.2.3.4", false},         {"1..2.3", false},         {"1.2.3.4 ", false},
      {"", false},                 {"001.002.003.004", true},  // 15 characters: still an address
      {"0001.2.3.4", false},       {"a.b.c.d", false},        {"1.2.3.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(text_is_ipv4(c.text), c.ok) << '"' << c.text << '"';
}

TEST(EntryChecks, CharacterCount) {
  EXPECT_EQ(utf8_char_count(""), 0u);
  EXPECT_EQ(utf8_char_count("abc"), 3u);
  EXPECT_EQ(utf8_char_count("简体中文"), 4u);
}

}  // namespace
