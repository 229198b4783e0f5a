/*
 * Divides tiles into title, value and row areas, and checks and copies text. Both layouts take the
 * border off the box, reserve the height from tile_title_height at the top and give the rest to
 * the value or to three rows, which band_box_row_at then tests for a hit. Corners are inclusive,
 * hence the - 1 terms.
 */
#include "core/view/tile_geometry.h"

#include <algorithm>
#include <cstring>

#include "core/base/utf8.h"

namespace {
int16_t c16(int v) { return static_cast<int16_t>(v); }
}  // namespace

int tile_title_height(int line_height) { return std::max(line_height, TILE_TITLE_MIN_HEIGHT); }

ValueBoxLayout value_box_layout(Area box, int border, int line_height) {
  const int t = tile_title_height(line_height);
  ValueBoxLayout l{};
  l.value = Area{c16(box.x1 + border), c16(box.y1 + border + t), c16(box.x2 - border), c16(box.y2 - border)};
  // The line takes the last pixel row of the title band, just above the value area.
  l.line_y = c16(box.y1 + border + t - 1);
  l.title_top = c16(box.y1 + border + (t - line_height) / 2);
  const int right = l.value.x2 - P_MARK_INSET;
  const int top = l.value.y1 + P_MARK_INSET;
  l.p_mark = Area{c16(right - P_MARK_SIZE + 1), c16(top), c16(right), c16(top + P_MARK_SIZE - 1)};
  return l;
}

BandBoxLayout band_box_layout(Area box, int border, int line_height) {
  const int t = tile_title_height(line_height);
  BandBoxLayout l{};
  l.title = Area{c16(box.x1 + border), c16(box.y1 + border), c16(box.x2 - border), c16(box.y1 + border + t - 1)};
  const Area a{c16(box.x1 + border), c16(box.y1 + border + t), c16(box.x2 - border), c16(box.y2 - border)};
  l.rows_area = a;
  const int inset = area_width(a) / 10;
  // Three equal rows share what the two separators leave; the last takes the remainder.
  const int v = std::max(0, (area_height(a) - 2 * border) / 3);
  // For 101 rows and a border of 2, v is 32: the separators start at 32 and 66, and the last row
  // gets 33.
  const int sep1 = a.y1 + v;
  const int sep2 = a.y1 + 2 * v + border;
  l.separators[0] = Area{c16(a.x1 + inset), c16(sep1), c16(a.x2 - inset), c16(sep1 + border - 1)};
  l.separators[1] = Area{c16(a.x1 + inset), c16(sep2), c16(a.x2 - inset), c16(sep2 + border - 1)};
  // Rows leave the separators out, so a press on one matches no row.
  l.rows[0] = Area{a.x1, a.y1, a.x2, c16(sep1 - 1)};
  l.rows[1] = Area{a.x1, c16(sep1 + border), a.x2, c16(sep2 - 1)};
  l.rows[2] = Area{a.x1, c16(sep2 + border), a.x2, a.y2};
  return l;
}

int band_box_row_at(const Area rows[3], int x, int y) {
  for (int i = 0; i < 3; ++i)
    if (area_contains(rows[i], x, y)) return i;
  return -1;
}

bool text_is_multiline(const char* text) {
  if (!text) return false;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') return true;
    // A lone carriage return counts, even as the last character; p[1] is then the terminator.
    if (*p == '\r' && p[1] != '\n') return true;
  }
  return false;
}

size_t text_copy_cut(char* dst, size_t size, const char* src) {
  if (size == 0) return 0;
  if (!src) src = "";
  // size - 1 keeps room for the terminator.
  const size_t n = utf8_cut_length(src, std::strlen(src), size - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
  return n;
}
