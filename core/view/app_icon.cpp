/*
 * Holds the icon as one constant table of rounded rectangles and renders that table as SVG text.
 * The order matters, since later rectangles paint over earlier ones: background, then each slot
 * before its knob.
 */
#include "core/view/app_icon.h"

#include <cstdio>

namespace {

constexpr uint32_t BACKGROUND = 0x212429;
constexpr uint32_t SLOT = 0x555A63;
constexpr uint32_t KNOB = 0xF2F2F2;
constexpr uint32_t KNOB_ACCENT = 0x2EC4F0;

// Slots at x 16, 32 and 48; the knobs' centres stand at different heights.
constexpr AppIconRect RECTS[] = {
    {2, 2, 60, 60, 12, BACKGROUND},
    {14, 10, 4, 44, 2, SLOT},  {10, 26, 12, 8, 2, KNOB},
    {30, 10, 4, 44, 2, SLOT},  {26, 14, 12, 8, 2, KNOB_ACCENT},
    {46, 10, 4, 44, 2, SLOT},  {42, 34, 12, 8, 2, KNOB},
};

}  // namespace

const AppIconRect* app_icon_rects(size_t* count) {
  *count = sizeof RECTS / sizeof RECTS[0];
  // The table is static, so the caller must not free it.
  return RECTS;
}

std::string app_icon_svg() {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
  char line[160];
  for (const AppIconRect& r : RECTS) {
    // %g writes whole coordinates without decimals (60, not 60.000000), and %06X pads the colour
    // to the six digits SVG expects.
    std::snprintf(line, sizeof line,
                  "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"#%06X\"/>\n", r.x, r.y,
                  r.width, r.height, r.radius, static_cast<unsigned>(r.rgb));
    svg += line;
  }
  return svg + "</svg>\n";
}
