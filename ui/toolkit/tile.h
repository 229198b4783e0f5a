#pragma once
#include <QFont>
#include <QString>
#include <cstdint>

#include "core/view/tile_geometry.h"

class Box;
class QPainter;

// What the value box and the band box share: their style, the frame they draw
// themselves and their text drawing.

// Tile colours (RGB565).
constexpr uint16_t TILE_BG = 0x52CB;           // main background, border, indicator line
constexpr uint16_t TILE_ITEMS_BG = 0x39E8;     // value area / rows, selected row
constexpr uint16_t TILE_CHECKED_BG = 0xA965;   // main background when checked
constexpr uint16_t TILE_CHECKED_HI = 0xFA08;   // border, selected row and value text when checked
constexpr int TILE_RADIUS = 4;
constexpr int TILE_BORDER = 2;
// Line heights of the small Latin fonts: the "P" mark, and texts of more than one line.
constexpr int TILE_MARK_LINE_HEIGHT = 18;
constexpr int TILE_MULTILINE_LINE_HEIGHT = 21;

// Checkable, padding 0, a transparent main background and an invisible border (the tile
// draws both itself), the tile colours for every part and state, the kind tag.
void tile_apply_style(Box* box, int32_t kind);

// The box in screen coordinates.
Area tile_coords(const Box* box);
// Line height of a font as the tiles measure it.
int tile_line_height(const QFont& font);
// The screen's font at the largest pixel size whose line height is at most `line_height`.
QFont tile_font_for_line_height(int line_height);

// The whole box: main background at full opacity, main radius, border in the main
// border colour. `box_area` in the painter's coordinates.
void tile_draw_frame(const Box* box, QPainter& painter, const Area& box_area);
void tile_fill(QPainter& painter, const Area& area, uint16_t color);
// `text` centred in `area`; lines ("\n", "\r\n" or "\r") are `line_height` apart.
void tile_draw_text(QPainter& painter, const Area& area, const QString& text, const QFont& font, int line_height,
                    uint16_t color);
