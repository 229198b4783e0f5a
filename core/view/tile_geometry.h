#pragma once
#include <cstddef>
#include <cstdint>

// Geometry of the value box and the band box, free of any widget: the box's rectangle,
// its border width and its font's line height in, the areas it draws and hit-tests out.

// A rectangle with inclusive corners (x2 is the last column), in screen coordinates.
struct Area {
  int16_t x1, y1, x2, y2;
};
inline int area_width(const Area& a) { return a.x2 - a.x1 + 1; }
inline int area_height(const Area& a) { return a.y2 - a.y1 + 1; }
inline bool area_contains(const Area& a, int x, int y) { return x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2; }
inline Area area_offset(const Area& a, int dx, int dy) {
  return Area{static_cast<int16_t>(a.x1 + dx), static_cast<int16_t>(a.y1 + dy), static_cast<int16_t>(a.x2 + dx),
              static_cast<int16_t>(a.y2 + dy)};
}
inline bool operator==(const Area& a, const Area& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The title strip is as high as a line of the title font, but never below 32 px.
constexpr int TILE_TITLE_MIN_HEIGHT = 32;
int tile_title_height(int line_height);

// The "P" square in the value area's top-right corner.
constexpr int P_MARK_SIZE = 18;
constexpr int P_MARK_INSET = 4;

struct ValueBoxLayout {
  Area value;         // value area, below the title strip inside the border
  int16_t line_y;     // the 1-px line on top of the value area
  int16_t title_top;  // top of the title's line, centred in the title strip
  Area p_mark;
};
ValueBoxLayout value_box_layout(Area box, int border, int line_height);

struct BandBoxLayout {
  Area title;          // title strip inside the border
  Area rows_area;      // everything below it inside the border
  Area separators[2];  // inset by a tenth of the width, as high as the border
  Area rows[3];        // the spaces above, between and below the separators (full width)
};
BandBoxLayout band_box_layout(Area box, int border, int line_height);
// The first row (top first) that holds the point, or -1.
int band_box_row_at(const Area rows[3], int x, int y);

// A text of more than one line: it holds "\n", or "\r" not followed by "\n".
bool text_is_multiline(const char* text);
// Copies at most size - 1 bytes of `src` (never half a UTF-8 character) and a
// terminating zero; returns the bytes copied.
size_t text_copy_cut(char* dst, size_t size, const char* src);
