#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "core/view/tile_geometry.h"

std::ostream& operator<<(std::ostream& os, const Area& a) {
  return os << "(" << a.x1 << "," << a.y1 << ")-(" << a.x2 << "," << a.y2 << ")";
}

namespace {

TEST(TileGeometry, TitleStripIsTheLineHeightButAtLeast32) {
  const struct {
    int line, strip;
  } cases[] = {{0, 32}, {20, 32}, {24, 32}, {32, 32}, {33, 33}, {40, 40}};
  for (const auto& c : cases) EXPECT_EQ(tile_title_height(c.line), c.strip) << c.line;
}

TEST(TileGeometry, ValueBoxAreasFollowBorderAndTitleStrip) {
  const struct {
    Area box;
    int border, line;
    Area value;
    int line_y, title_top;
    Area p_mark;
  } cases[] = {
      // 160 x 120 at (100, 200), font line 24: a 32-px strip, the title 4 px down in it.
      {{100, 200, 259, 319}, 2, 24, {102, 234, 257, 317}, 233, 206, {236, 238, 253, 255}},
      // Line height 20: still 32 px.
      {{0, 0, 99, 79}, 2, 20, {2, 34, 97, 77}, 33, 8, {76, 38, 93, 55}},
      // Line height 40: the strip grows to 40.
      {{0, 0, 99, 99}, 2, 40, {2, 42, 97, 97}, 41, 2, {76, 46, 93, 63}},
      // No border: the value area reaches the edges.
      {{10, 10, 109, 89}, 0, 24, {10, 42, 109, 89}, 41, 14, {88, 46, 105, 63}},
  };
  for (const auto& c : cases) {
    const ValueBoxLayout l = value_box_layout(c.box, c.border, c.line);
    EXPECT_EQ(l.value, c.value) << c.box;
    EXPECT_EQ(l.line_y, c.line_y) << c.box;
    EXPECT_EQ(l.title_top, c.title_top) << c.box;
    EXPECT_EQ(l.p_mark, c.p_mark) << c.box;
    EXPECT_EQ(area_width(l.p_mark), P_MARK_SIZE);
    EXPECT_EQ(area_height(l.p_mark), P_MARK_SIZE);
  }
}

TEST(TileGeometry, BandBoxRowsShareTheAreaAroundTwoSeparators) {
  // 120 x 200, border 2, line 24: rows area 116 x 164, v = (164 - 4) / 3 = 53.
  const BandBoxLayout l = band_box_layout(Area{0, 0, 119, 199}, 2, 24);
  EXPECT_EQ(l.title, (Area{2, 2, 117, 33}));
  EXPECT_EQ(l.rows_area, (Area{2, 34, 117, 197}));
  EXPECT_EQ(l.separators[0], (Area{13, 87, 106, 88}));  // inset 116 / 10 = 11
  EXPECT_EQ(l.separators[1], (Area{13, 142, 106, 143}));
  EXPECT_EQ(l.rows[0], (Area{2, 34, 117, 86}));
  EXPECT_EQ(l.rows[1], (Area{2, 89, 117, 141}));
  EXPECT_EQ(l.rows[2], (Area{2, 144, 117, 197}));  // the last row takes the remainder

  // Placed elsewhere, everything moves along; a 40-px line makes a 40-px strip.
  const BandBoxLayout m = band_box_layout(Area{300, 400, 419, 599}, 2, 40);
  EXPECT_EQ(m.title, (Area{302, 402, 417, 441}));
  EXPECT_EQ(m.rows_area.y1, 442);
  EXPECT_EQ(m.rows[0].y1, 442);
  EXPECT_EQ(m.rows[2].y2, 597);
}

TEST(TileGeometry, BandBoxHitTestTakesTheFirstRowHoldingThePoint) {
  const BandBoxLayout l = band_box_layout(Area{0, 0, 119, 199}, 2, 24);
  const struct {
    int x, y, row;
  } cases[] = {
      {60, 20, -1},   // title strip
      {60, 34, 0},   {2, 86, 0},    {117, 60, 0},
      {60, 87, -1},  {60, 88, -1},  // separator line
      {5, 88, -1},                  // beside the separator's inset: still between rows
      {60, 89, 1},   {60, 141, 1},
      {60, 143, -1}, {60, 144, 2},  {60, 197, 2},
      {60, 198, -1},  // bottom border
      {1, 100, -1},   // left border
      {118, 100, -1}, // right border
  };
  for (const auto& c : cases) EXPECT_EQ(band_box_row_at(l.rows, c.x, c.y), c.row) << c.x << "," << c.y;
}

TEST(TileGeometry, TinyBandBoxHasEmptyRowsInsteadOfNegativeOnes) {
  const BandBoxLayout l = band_box_layout(Area{0, 0, 49, 37}, 2, 24);  // rows area 2 px high
  for (int i = 0; i < 3; ++i) EXPECT_LT(l.rows[i].y2, l.rows[i].y1) << i;
  EXPECT_EQ(band_box_row_at(l.rows, 10, 34), -1);
  EXPECT_EQ(band_box_row_at(l.rows, 10, 35), -1);
}

TEST(TileGeometry, MultilineTexts) {
  const struct {
    const char* text;
    bool multi;
  } cases[] = {
      {"BUTTER\nWORTH", true}, {"LINKWITZ\r\n-RILEY", true}, {"A\rB", true}, {"AB\r", true},
      {"1.00kHz", false},      {"", false},                  {nullptr, false},
  };
  for (const auto& c : cases) EXPECT_EQ(text_is_multiline(c.text), c.multi) << (c.text ? c.text : "(null)");
}

TEST(TileGeometry, TextsAreCutToTheirBuffers) {
  char value[24];
  EXPECT_EQ(text_copy_cut(value, sizeof value, "0123456789abcdefghijklmnopqrstuvwxyz"), 23u);
  EXPECT_STREQ(value, "0123456789abcdefghijklm");
  char row[16];
  EXPECT_EQ(text_copy_cut(row, sizeof row, "0123456789abcdefghij"), 15u);
  EXPECT_STREQ(row, "0123456789abcde");
  EXPECT_EQ(text_copy_cut(row, sizeof row, "-20.0dB"), 7u);
  EXPECT_STREQ(row, "-20.0dB");
  // Six characters of 3 bytes = 18 bytes: the fifth would end at byte 15, the sixth not.
  EXPECT_EQ(text_copy_cut(row, sizeof row, "前置增益前置"), 15u);
  EXPECT_STREQ(row, "前置增益前");
  EXPECT_EQ(text_copy_cut(row, sizeof row, "a前置增益前置"), 13u);  // never half a character
  EXPECT_STREQ(row, "a前置增益");
  EXPECT_EQ(text_copy_cut(row, sizeof row, nullptr), 0u);
  EXPECT_STREQ(row, "");
}

}  // namespace
