#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/view/text_entry_rules.h"

namespace {

TEST(TextEntryRules, CarriageReturnsAreRemoved) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"12\r\n34", "12\n34"}, {"\r\r", ""}, {"a\rb\rc", "abc"}, {"plain", "plain"}, {"", ""}, {"\r\n\r\n", "\n\n"},
  };
  for (const auto& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.in);
    EXPECT_EQ(text_remove_cr(buffer), std::strlen(c.out)) << c.in;
    EXPECT_STREQ(buffer, c.out);
  }
}

TEST(TextEntryRules, FlagsDecideDeliveryTapAndCode) {
  const struct {
    uint16_t flags;
    const char* text;
    bool delivers, tap_commits;
    uint8_t code;
  } cases[] = {
      {0x8001, "", false, true, 1},    {0x8001, "5", true, true, 1},   {0xC000, "", true, true, 0},
      {0x4000, "", true, false, 0},    {0x0000, "", false, false, 0},  {0x00FF, "x", true, false, 0xFF},
      {0xC07F, "name", true, true, 0x7F},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_entry_delivers(c.text, c.flags), c.delivers) << std::hex << c.flags;
    EXPECT_EQ(text_entry_tap_commits(c.flags), c.tap_commits) << std::hex << c.flags;
    EXPECT_EQ(text_entry_code(c.flags), c.code) << std::hex << c.flags;
  }
  EXPECT_EQ(TEXT_ENTRY_FLAGS_DEFAULT, 0xC000);
}

TEST(TextEntryRules, EditIconPlacement) {
  const struct {
    Area rect;
    bool on_screen;
    int target_x1, target_y1, border, icon_w;
    int x, y;
  } cases[] = {
      // On the screen: the rectangle's top-right corner, in screen coordinates.
      {{100, 50, 299, 149}, true, 100, 50, 2, 24, 275, 50},
      // In the target (at 100, 50 with a 2-px border): relative to it, clear of the
      // border: the icon ends 3 px left of the right edge, at the top.
      {{100, 50, 299, 149}, false, 100, 50, 2, 24, 199 - 24 - 3, 0},
      // A row inside the target, no border.
      {{150, 80, 199, 99}, false, 100, 50, 0, 24, 99 - 24 - 1, 30},
  };
  for (const auto& c : cases) {
    int x = -1, y = -1;
    edit_icon_position(c.rect, c.on_screen, c.target_x1, c.target_y1, c.border, c.icon_w, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

}  // namespace
