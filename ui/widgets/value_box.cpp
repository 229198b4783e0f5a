/*
 * Paints a titled value tile from two sources: the texts, title colour and mark flag in the box's
 * state, and the remaining colours and fonts in its style parts. The main part styles the frame,
 * the items part the value and the indicator part the separator line. Painting and the area getter
 * share one layout step, which also refreshes the stored value area, so both work from the same
 * geometry.
 */
#include "ui/widgets/value_box.h"

#include <QPainter>
#include <cstring>

#include "ui/toolkit/tile.h"
#include "ui/toolkit/widget_kind.h"

namespace {

constexpr uint16_t P_MARK_COLOR = 0xF206;  // palette red

// Recomputed from the current coordinates, border width and main font on each call, so a move or
// restyle needs no separate invalidation.
ValueBoxLayout layout_now(ValueBox* box) {
  const int line = tile_line_height(box->style_font(PART_MAIN));
  const ValueBoxLayout l = value_box_layout(tile_coords(box), box->border_width(), line);
  box->state.value_area = l.value;
  return l;
}

}  // namespace

ValueBox::ValueBox(QWidget* parent) : Box(parent) {
  tile_apply_style(this, WIDGET_KIND_VALUE_BOX);
  set_text_color(0xFFFF, PART_ITEMS);
  set_text_color(TILE_CHECKED_HI, PART_ITEMS | STATE_CHECKED);
  state.title_color = 0xFFFF;
  // Both placeholders fit the 24-byte buffers with their terminator.
  std::strcpy(state.title, "title");
  std::strcpy(state.value, "value");
}

void ValueBox::draw_main(QPainter& painter) {
  const Area box = tile_coords(this);
  const ValueBoxLayout l = layout_now(this);
  const QFont main_font = style_font(PART_MAIN);
  const QFont items_font = style_font(PART_ITEMS);
  painter.save();
  painter.setOpacity(effective_opa() / 255.0);
  // The painter starts at the widget's own corner: with x1 = 100 and y1 = 50, screen point (100,
  // 50) lands on (0, 0).
  painter.translate(-box.x1, -box.y1);  // draw in screen coordinates

  tile_draw_frame(this, painter, box);
  tile_fill(painter, l.value, static_cast<uint16_t>(style_prop(STYLE_BG_COLOR, PART_ITEMS)));
  // Corners are inclusive, so equal y values give a line one pixel high.
  tile_fill(painter, Area{l.value.x1, l.line_y, l.value.x2, l.line_y},
            static_cast<uint16_t>(style_prop(STYLE_BG_COLOR, PART_INDICATOR)));

  const int line = tile_line_height(main_font);
  // The -1 follows from inclusive corners: title_top 10 with line height 16 covers rows 10 to 25.
  tile_draw_text(painter, Area{box.x1, l.title_top, box.x2, static_cast<int16_t>(l.title_top + line - 1)},
                 QString::fromUtf8(state.title), main_font, line, state.title_color);
  tile_draw_text(painter, l.value, QString::fromUtf8(state.value), items_font, tile_line_height(items_font),
                 static_cast<uint16_t>(style_prop(STYLE_TEXT_COLOR, PART_ITEMS)));

  if (state.p_mark) {
    tile_fill(painter, l.p_mark, 0x0000);  // 1-px black border around the red square
    // Inset by one on each side: a mark spanning 10 to 29 is filled red from 11 to 28, leaving the
    // black ring.
    tile_fill(painter, Area{static_cast<int16_t>(l.p_mark.x1 + 1), static_cast<int16_t>(l.p_mark.y1 + 1),
                            static_cast<int16_t>(l.p_mark.x2 - 1), static_cast<int16_t>(l.p_mark.y2 - 1)},
              P_MARK_COLOR);
    tile_draw_text(painter, l.p_mark, QStringLiteral("P"), tile_font_for_line_height(TILE_MARK_LINE_HEIGHT),
                   TILE_MARK_LINE_HEIGHT, 0xFFFF);
  }
  painter.restore();
}

ValueBox* value_box_cast(QWidget* w) {
  return widget_kind(w) == WIDGET_KIND_VALUE_BOX ? dynamic_cast<ValueBox*>(w) : nullptr;
}

ValueBox* value_box_create(QWidget* parent) { return new ValueBox(parent); }

void value_box_set_title(Box* box, const char* text) {
  if (ValueBox* v = value_box_cast(box)) {
    text_copy_cut(v->state.title, sizeof v->state.title, text);
    v->update();
  }
}

void value_box_set_value(Box* box, const char* text) {
  if (ValueBox* v = value_box_cast(box)) {
    text_copy_cut(v->state.value, sizeof v->state.value, text);
    v->update();
  }
}

void value_box_set_p_mark(Box* box, bool on) {
  if (ValueBox* v = value_box_cast(box)) {
    v->state.p_mark = on;
    v->update();
  }
}

void value_box_set_title_color(Box* box, uint16_t color) {
  if (ValueBox* v = value_box_cast(box)) {
    // Drawn straight from the state, so this colour also applies while the box is checked.
    v->state.title_color = color;
    v->update();
  }
}

void value_box_set_border_color(Box* box, uint16_t color) {
  if (value_box_cast(box)) box->set_border_color(color, PART_MAIN | STATE_DEFAULT);
}

void value_box_set_bg_color(Box* box, uint16_t color) {
  if (value_box_cast(box)) box->set_bg_color(color, PART_MAIN | STATE_DEFAULT);
}

void value_box_set_value_bg_color(Box* box, uint16_t color) {
  if (value_box_cast(box)) box->set_bg_color(color, PART_ITEMS | STATE_DEFAULT);
}

void value_box_set_line_color(Box* box, uint16_t color) {
  // The line is painted as a filled area, hence a background colour and not a border or text
  // colour.
  if (value_box_cast(box)) box->set_bg_color(color, PART_INDICATOR | STATE_DEFAULT);
}

void value_box_set_value_color(Box* box, uint16_t color) {
  if (value_box_cast(box)) box->set_text_color(color, PART_ITEMS | STATE_DEFAULT);
}

// The layout measures the main font only, so a larger value font leaves the value area's size
// unchanged.
void value_box_set_value_font(Box* box, const QFont& font) {
  if (value_box_cast(box)) box->set_text_font(font, PART_ITEMS | STATE_DEFAULT);
}

Area value_box_area(Box* box) {
  ValueBox* v = value_box_cast(box);
  if (!v) return Area{};
  // Laying out first makes the result valid even before the first paint.
  layout_now(v);
  return v->state.value_area;
}
