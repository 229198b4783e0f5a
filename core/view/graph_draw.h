#pragma once
#include <cstdint>

// Pixel work shared by the curve graphs: their axis records, RGB565 colours and the
// direct writes into a 16-bit image (the EQ curve and its fill are plotted pixel by
// pixel, not through line and polygon primitives, because they change every 100 ms).

// One grid line of a graph axis. `pixel` is filled in by the graph's layout.
struct GraphAxisEntry {
  double value;
  char label[8];  // up to 7 characters; empty for an unlabelled grid line
  int32_t pixel;
};

// What a graph's plot layout starts from, relative to the widget.
struct GraphFrame {
  int width, height;
  int pad_left, pad_top, pad_right, pad_bottom;
  int label_w, label_h;  // size of "888" in the graph's font
  int label_gap;
};

// 8-bit-per-channel 0xRRGGBB of an RGB565 colour (channels widened by bit replication).
uint32_t rgb565_to_rgb888(uint16_t color);

// Blend weight (0..32) of an 8-bit opacity: (opacity + 4) / 8.
int rgb565_blend_level(uint8_t opacity);
// fg over bg at k/32, all three channels at once in one 32-bit word.
uint16_t rgb565_blend(uint16_t bg, uint16_t fg, int k);

// A 16-bit image in memory (rows of `stride` pixels) and the rectangle writes may touch
// (inclusive corners).
struct PixelTarget {
  uint16_t* pixels;
  int stride;
  int clip_x1, clip_y1, clip_x2, clip_y2;
};

// Target limited to the intersection with another rectangle (inclusive corners).
PixelTarget pixel_target_clip(PixelTarget target, int x1, int y1, int x2, int y2);

// 1-px lines; dash 0 draws solid, otherwise `dash` pixels on and `gap` off from the start.
void pixel_hline(const PixelTarget& target, int x1, int x2, int y, uint16_t color, int dash = 0, int gap = 0);
void pixel_vline(const PixelTarget& target, int x, int y1, int y2, uint16_t color, int dash = 0, int gap = 0);

// A curve given as heights above `bottom_y` (one per column from x0), drawn as a 1-px
// line and filled down (or up) to `base_y` with the colour blended at `opacity`.
void pixel_curve(const PixelTarget& target, int x0, int bottom_y, const int16_t* heights, int count, int base_y,
                 uint16_t color, uint8_t opacity);
