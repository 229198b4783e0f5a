#include <gtest/gtest.h>

#include <string>

#include "core/base/version_text.h"

namespace {

TEST(VersionText, BuildDateBecomesYearMonthDay) {
  struct Case {
    const char* date;
    const char* text;
  };
  const Case cases[] = {
      {"Jun  6 2025", "v1.0.25.0606"},  // the compiler pads one-digit days with a space
      {"Dec 31 2026", "v1.0.26.1231"},
      {"Jan  1 2030", "v1.0.30.0101"},
      {"Foo 12 2025", "v1.0.25.0112"},  // an unknown month counts as January
      {"jun 12 2025", "v1.0.25.0112"},  // the names are matched exactly
  };
  for (const Case& c : cases) {
    char text[32];
    ui_version_text(c.date, text, sizeof text);
    EXPECT_EQ(std::string(text), c.text) << c.date;
  }
}

}  // namespace
