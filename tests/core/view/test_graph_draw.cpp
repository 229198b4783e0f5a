#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/view/graph_draw.h"

namespace {

TEST(GraphDraw, BlendFormula) {
  struct Case {
    uint16_t bg, fg;
    int k;
    uint16_t out;
  } cases[] = {
      {0x1234, 0xFFFF, 0, 0x1234},   // k 0 keeps the background
      {0x0000, 0xFFFF, 32, 0xFFFF},  // k 32 is the colour itself
      {0x0000, 0xF800, 16, 0x7800},  // red 31 -> 15
      {0x0000, 0xF800, 13, 0x6000},  // red 31 x 13 / 32 -> 12
      {0x0000, 0x07E0, 13, 0x0320},  // green 63 x 13 / 32 -> 25
      {0x0000, 0x001F, 13, 0x000C},  // blue like red
      {0xFFFF, 0x0000, 16, 0x7BEF},  // darker colours borrow across channels correctly
      {0xF206, 0xF206, 13, 0xF206},  // a colour over itself stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rgb565_blend(c.bg, c.fg, c.k), c.out) << std::hex << c.bg << " " << c.fg << " " << std::dec << c.k;
  }
  EXPECT_EQ(rgb565_blend_level(102), 13);
  EXPECT_EQ(rgb565_blend_level(127), 16);
  EXPECT_EQ(rgb565_blend_level(255), 32);
  EXPECT_EQ(rgb565_blend_level(0), 0);
  // Every channel of every blend stays between the two colours.
  for (int k = 0; k <= 32; k += 4) {
    for (uint32_t bg = 0; bg < 0x10000; bg += 0x0F1D) {
      for (uint32_t fg = 0; fg < 0x10000; fg += 0x1E2B) {
        const uint16_t r = rgb565_blend(static_cast<uint16_t>(bg), static_cast<uint16_t>(fg), k);
        for (const auto& [shift, mask] : {std::pair{11, 0x1F}, std::pair{5, 0x3F}, std::pair{0, 0x1F}}) {
          const int b = (bg >> shift) & mask, f = (fg >> shift) & mask, o = (r >> shift) & mask;
          EXPECT_GE(o, std::min(b, f) - 1);
          EXPECT_LE(o, std::max(b, f));
        }
      }
    }
  }
}

TEST(GraphDraw, Rgb565Widening) {
  EXPECT_EQ(rgb565_to_rgb888(0xFFFF), 0xFFFFFFu);
  EXPECT_EQ(rgb565_to_rgb888(0x0000), 0x000000u);
  EXPECT_EQ(rgb565_to_rgb888(0xF800), 0xFF0000u);
  EXPECT_EQ(rgb565_to_rgb888(0x07E0), 0x00FF00u);
  EXPECT_EQ(rgb565_to_rgb888(0x001F), 0x0000FFu);
  EXPECT_EQ(rgb565_to_rgb888(0x4A49), 0x4A494Au);
}

// A small canvas printed as rows of characters: '.' background, '#' colour, '+' blended.
struct Canvas {
  int w, h;
  std::vector<uint16_t> px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_), 0) {}
  PixelTarget target() { return {px.data(), w, 0, 0, w - 1, h - 1}; }
  std::string row(int y) const {
    std::string s;
    for (int x = 0; x < w; ++x) {
      const uint16_t p = px[static_cast<size_t>(y * w + x)];
      s += p == 0 ? '.' : (p == 0xFFFF ? '#' : '+');
    }
    return s;
  }
};

TEST(GraphDraw, CurveLineSplitsStepsBetweenColumns) {
  Canvas c(5, 10);
  const int16_t heights[] = {1, 2, 7, 7, 3};  // y 8, 7, 2, 2, 6
  // Opacity 0: the fill leaves the background, only the line shows. The rise from y 7 to
  // y 2 is 5 pixels: the first 2 stay in column 1, the other 3 go into column 2; the fall
  // from y 2 to y 6 puts 2 pixels into column 3 and 2 into column 4.
  pixel_curve(c.target(), 0, 9, heights, 5, 9, 0xFFFF, 0);
  const char* expected[] = {".....", ".....", "..##.", "..##.", "..##.",
                            ".#..#", ".#..#", ".#...", "#....", "....."};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(c.row(y), expected[y]) << "y " << y;
}

TEST(GraphDraw, CurveFillReachesTheBaseLineFromEitherSide) {
  Canvas c(3, 9);
  const int16_t heights[] = {7, 5, 2};  // y 2, 4, 7; the base line is at height 5 (y 4)
  pixel_curve(c.target(), 0, 9, heights, 3, 4, 0xFFFF, 127);
  // '+' is the colour at half strength over black; line pixels drawn after a column's
  // fill stay solid.
  const char* expected[] = {"...", "...", "#..", "#..", "+#+", ".#+", "..#", "..#", "..."};
  for (int y = 0; y < 9; ++y) EXPECT_EQ(c.row(y), expected[y]) << "y " << y;
  EXPECT_EQ(c.px[4 * 3 + 0], rgb565_blend(0, 0xFFFF, 16));
}

TEST(GraphDraw, CurveIsClippedToTheTarget) {
  Canvas c(4, 6);
  const int16_t heights[] = {-2000, 3000, 2, 2};  // far outside on both sides
  pixel_curve(pixel_target_clip(c.target(), 0, 1, 3, 4), 0, 5, heights, 4, 3, 0xFFFF, 255);
  EXPECT_EQ(c.row(0), "....");
  EXPECT_EQ(c.row(5), "....");
  EXPECT_EQ(c.row(3), "####");
}

TEST(GraphDraw, ClippedDashedLines) {
  Canvas c(12, 3);
  PixelTarget t = pixel_target_clip(c.target(), 1, 0, 10, 2);
  pixel_hline(t, 0, 11, 0, 0xFFFF, 4, 5);
  pixel_hline(t, -5, 20, 1, 0xFFFF);
  pixel_vline(t, 11, 0, 2, 0xFFFF);  // outside the clip
  EXPECT_EQ(c.row(0), ".###.....##.");
  EXPECT_EQ(c.row(1), ".##########.");
  EXPECT_EQ(c.row(2), "............");
}

}  // namespace
