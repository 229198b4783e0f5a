// Control characters in outside texts: found for the command texts, escaped for printing.
#include <gtest/gtest.h>

#include <string>

#include "core/base/text_controls.h"

namespace {

TEST(TextControls, FindsC0DelAndC1ButNotOtherText) {
  struct Case {
    const char* text;
    bool control;
  };
  const Case cases[] = {
      {"", false},
      {"Studio Wi-Fi 5G", false},
      {"调音台 éü ~", false},          // multi-byte characters have bytes 0x80..0xBF too
      {"\xe2\x80\x9b", false},         // U+201B: a 0x9B byte inside a character is no C1
      {"x\nSTA_KEY=1", true},
      {"x\r", true},
      {"\tx", true},
      {"\x1b[2J", true},
      {"\x7f", true},
      {"a\xc2\x9b" "31m", true},       // U+009B, the one-character CSI
      {"\xc2\x85", true},              // U+0085, next line
      {"\xc2\xa0", false},             // U+00A0, no-break space
  };
  for (const Case& c : cases) EXPECT_EQ(text_has_control(c.text), c.control) << testing::PrintToString(c.text);
}

TEST(TextControls, EscapesControlsAndBrokenBytesKeepsTheRest) {
  struct Case {
    std::string text;
    const char* printed;
  };
  const Case cases[] = {
      {"Late Show", "Late Show"},
      {"鼓组 Drums", "鼓组 Drums"},
      {"\x1b]0;owned\x07x", "\\x1b]0;owned\\x07x"},
      {"a\nb\r\tc\x7f", "a\\x0ab\\x0d\\x09c\\x7f"},
      {"\xc2\x9b" "2J", "\\x9b2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\xff\xfe", "\\xff\\xfe"},        // not UTF-8
      {"\xe9\xbc", "\\xe9\\xbc"},        // a character cut short
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
  };
  for (const Case& c : cases)
    EXPECT_EQ(text_escape_controls(c.text.data(), c.text.size()), c.printed) << testing::PrintToString(c.text);
}

}  // namespace
