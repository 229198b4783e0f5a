/*
 * Writes lines, curves and blended fills straight into a 16-bit image. Coordinates are cut to the
 * target's clip rectangle and then index the pixels directly, so that rectangle must itself lie
 * inside the image. pixel_curve goes column by column, joins each height to the previous one and
 * shades the way to the base line with rgb565_blend.
 */
#include "core/view/graph_draw.h"

#include <algorithm>
#include <cstdlib>

uint32_t rgb565_to_rgb888(uint16_t color) {
  const uint32_t r = (color >> 11) & 0x1F;
  const uint32_t g = (color >> 5) & 0x3F;
  const uint32_t b = color & 0x1F;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Adding 4 rounds to the nearest step, so 255 reaches the full 32 and 128 gives 16.
int rgb565_blend_level(uint8_t opacity) { return (opacity + 4) / 8; }

uint16_t rgb565_blend(uint16_t bg, uint16_t fg, int k) {
  // Green goes to the upper half-word, red and blue stay in the lower one, so the
  // channels have room to carry and borrow without touching each other.
  constexpr uint32_t MASK = 0x07E0F81Fu;
  const uint32_t b = (bg | static_cast<uint32_t>(bg) << 16) & MASK;
  const uint32_t f = (fg | static_cast<uint32_t>(fg) << 16) & MASK;
  // A negative f - b wraps, but with k in 0..32 the excess left by the division lands in bit 27,
  // which the mask drops. Black to white at k 16 gives 0x03E0780F, folded to 0x7BEF.
  const uint32_t r = (b + static_cast<uint32_t>(k) * (f - b) / 32) & MASK;
  return static_cast<uint16_t>(r | r >> 16);
}

// Rectangles that do not meet leave a start beyond its end, and nothing is drawn.
PixelTarget pixel_target_clip(PixelTarget target, int x1, int y1, int x2, int y2) {
  target.clip_x1 = std::max(target.clip_x1, x1);
  target.clip_y1 = std::max(target.clip_y1, y1);
  target.clip_x2 = std::min(target.clip_x2, x2);
  target.clip_y2 = std::min(target.clip_y2, y2);
  return target;
}

namespace {

bool dash_on(int offset, int dash, int gap) { return dash <= 0 || offset % (dash + gap) < dash; }

// Solid vertical span (y1 <= y2), clipped.
void vspan(const PixelTarget& t, int x, int y1, int y2, uint16_t color) {
  if (x < t.clip_x1 || x > t.clip_x2) return;
  y1 = std::max(y1, t.clip_y1);
  y2 = std::min(y2, t.clip_y2);
  for (int y = y1; y <= y2; ++y) t.pixels[y * t.stride + x] = color;
}

void vspan_blend(const PixelTarget& t, int x, int y1, int y2, uint16_t color, int k) {
  if (x < t.clip_x1 || x > t.clip_x2) return;
  y1 = std::max(y1, t.clip_y1);
  y2 = std::min(y2, t.clip_y2);
  for (int y = y1; y <= y2; ++y) {
    uint16_t& p = t.pixels[y * t.stride + x];
    p = rgb565_blend(p, color, k);
  }
}

}  // namespace

void pixel_hline(const PixelTarget& t, int x1, int x2, int y, uint16_t color, int dash, int gap) {
  if (y < t.clip_y1 || y > t.clip_y2) return;
  for (int x = std::max(x1, t.clip_x1); x <= std::min(x2, t.clip_x2); ++x) {
    // The offset counts from the unclipped x1, so the dashes stay in place when only part of the
    // line is drawn.
    if (dash_on(x - x1, dash, gap)) t.pixels[y * t.stride + x] = color;
  }
}

void pixel_vline(const PixelTarget& t, int x, int y1, int y2, uint16_t color, int dash, int gap) {
  if (x < t.clip_x1 || x > t.clip_x2) return;
  for (int y = std::max(y1, t.clip_y1); y <= std::min(y2, t.clip_y2); ++y) {
    if (dash_on(y - y1, dash, gap)) t.pixels[y * t.stride + x] = color;
  }
}

void pixel_curve(const PixelTarget& t, int x0, int bottom_y, const int16_t* heights, int count, int base_y,
                 uint16_t color, uint8_t opacity) {
  const int k = rgb565_blend_level(opacity);
  int prev_y = 0;
  for (int j = 0; j < count; ++j) {
    const int x = x0 + j;
    const int y = bottom_y - heights[j];
    const int step = std::abs(y - prev_y);
    if (j == 0 || step <= 1) {
      vspan(t, x, y, y, color);
    } else {
      // The pixels between the two heights: the first half of them stays in the
      // previous column, the rest goes into this one, so steep slopes read as a line.
      const int dir = y > prev_y ? 1 : -1;
      // From y 50 to 40, rows 49..45 go into the previous column and 44..40 into this one.
      const int first = step / 2;
      if (first > 0) {
        const int a = prev_y + dir, b = prev_y + dir * first;
        vspan(t, x - 1, std::min(a, b), std::max(a, b), color);
      }
      const int a = prev_y + dir * (first + 1);
      vspan(t, x, std::min(a, y), std::max(a, y), color);
    }
    // The span includes the line's own pixel, which keeps its colour because blending a colour
    // with itself returns it.
    vspan_blend(t, x, std::min(y, base_y), std::max(y, base_y), color, k);
    prev_y = y;
  }
}
