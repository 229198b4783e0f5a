#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The program's icon: three fader slots with their knobs on a dark rounded square, as
// rounded rectangles on a 64 x 64 grid. One table serves the window icon, the installed
// PNGs and the installed SVG, so they never drift apart.
constexpr int APP_ICON_GRID = 64;

struct AppIconRect {
  double x, y, width, height, radius;
  uint32_t rgb;  // 0xRRGGBB
};

// The rectangles, back to front.
const AppIconRect* app_icon_rects(size_t* count);

// The icon as an SVG document.
std::string app_icon_svg();
