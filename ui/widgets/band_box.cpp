/*
 * Draws a titled box with three selectable text rows and tracks which row is selected. Drawing,
 * presses and rectangle queries all go through layout_now, which computes the areas from the box's
 * current position and stores them in the state. A press maps the pointer to a row and asks for a
 * repaint; the free functions change the same state after checking the widget's kind.
 */
#include "ui/widgets/band_box.h"

#include <QPainter>
#include <cstdio>
#include <cstring>

#include "ui/toolkit/pressable.h"
#include "ui/toolkit/tile.h"
#include "ui/toolkit/widget_kind.h"

namespace {

constexpr uint16_t TEXT_COLOR = 0xFFFF;

// Besides returning the layout, this refreshes title_area and row_areas in the state, so callers
// that only need those may drop the result.
BandBoxLayout layout_now(BandBox* box) {
  const int line = tile_line_height(box->style_font(PART_MAIN));
  const BandBoxLayout l = band_box_layout(tile_coords(box), box->border_width(), line);
  box->state.title_area = l.title;
  for (int i = 0; i < BAND_BOX_ROWS; ++i) box->state.row_areas[i] = l.rows[i];
  return l;
}

// A text of more than one line takes the small font, so that two lines fit a row.
void draw_label(QPainter& painter, const Area& area, const char* text, const QFont& font) {
  if (text_is_multiline(text)) {
    tile_draw_text(painter, area, QString::fromUtf8(text), tile_font_for_line_height(TILE_MULTILINE_LINE_HEIGHT),
                   TILE_MULTILINE_LINE_HEIGHT, TEXT_COLOR);
  } else {
    tile_draw_text(painter, area, QString::fromUtf8(text), font, tile_line_height(font), TEXT_COLOR);
  }
}

}  // namespace

BandBox::BandBox(QWidget* parent) : Box(parent) {
  tile_apply_style(this, WIDGET_KIND_BAND_BOX);
  std::strcpy(state.title, "title");
  for (int i = 0; i < BAND_BOX_ROWS; ++i) std::snprintf(state.rows[i], sizeof state.rows[i], "item %d", i);
  state.selected = -1;
}

void BandBox::draw_main(QPainter& painter) {
  const Area box = tile_coords(this);
  const BandBoxLayout l = layout_now(this);
  painter.save();
  // The style opacity runs to 255, while QPainter takes 0.0 to 1.0.
  painter.setOpacity(effective_opa() / 255.0);
  painter.translate(-box.x1, -box.y1);  // draw in screen coordinates

  tile_draw_frame(this, painter, box);
  tile_fill(painter, l.rows_area, static_cast<uint16_t>(style_prop(STYLE_BG_COLOR, PART_ITEMS)));
  const uint16_t line = static_cast<uint16_t>(style_prop(STYLE_BG_COLOR, PART_INDICATOR));
  tile_fill(painter, l.separators[0], line);
  tile_fill(painter, l.separators[1], line);
  // The highlight goes over the rows' background and under the texts, so the selected row's label
  // stays readable.
  if (state.selected >= 0 && state.selected < BAND_BOX_ROWS)
    tile_fill(painter, l.rows[state.selected], static_cast<uint16_t>(style_prop(STYLE_BG_COLOR, PART_SELECTED)));

  draw_label(painter, l.title, state.title, style_font(PART_MAIN));
  const QFont items = style_font(PART_ITEMS);
  for (int i = 0; i < BAND_BOX_ROWS; ++i) draw_label(painter, l.rows[i], state.rows[i], items);
  painter.restore();
}

void BandBox::class_event(Event* event) {
  if (event->code != EVENT_PRESSED || event->target != this || !pressable()) return;
  // The rows where the box is now: the same as drawn unless it moved and was not redrawn yet.
  const BandBoxLayout l = layout_now(this);
  // The press point is global; it is mapped to the window because the row areas are not relative
  // to the box.
  const QPoint p = window()->mapFromGlobal(pressable()->point());
  const int row = band_box_row_at(l.rows, p.x(), p.y());
  // A press outside the rows, or on the row already selected, changes nothing and causes no
  // repaint.
  if (row >= 0 && row != state.selected) {
    state.selected = row;
    update();
  }
}

BandBox* band_box_cast(QWidget* w) {
  return widget_kind(w) == WIDGET_KIND_BAND_BOX ? dynamic_cast<BandBox*>(w) : nullptr;
}

BandBox* band_box_create(QWidget* parent) { return new BandBox(parent); }

void band_box_set_title(Box* box, const char* text) {
  if (BandBox* b = band_box_cast(box)) {
    text_copy_cut(b->state.title, sizeof b->state.title, text);
    b->update();
  }
}

void band_box_set_row(Box* box, int row, const char* text) {
  BandBox* b = band_box_cast(box);
  if (!b || row < 0 || row >= BAND_BOX_ROWS) return;
  text_copy_cut(b->state.rows[row], sizeof b->state.rows[row], text);
  b->update();
}

int band_box_selected_row(Box* box) {
  const BandBox* b = band_box_cast(box);
  return b ? b->state.selected : -1;
}

void band_box_select_row(Box* box, int row) {
  BandBox* b = band_box_cast(box);
  if (!b) return;
  // Out-of-range rows are clamped, not refused: -5 becomes -1, and 7 becomes 2.
  b->state.selected = row < 0 ? -1 : (row > BAND_BOX_ROWS - 1 ? BAND_BOX_ROWS - 1 : row);
  b->update();
}

Area band_box_row_area(Box* box, int row) {
  BandBox* b = band_box_cast(box);
  if (!b) return box ? tile_coords(box) : Area{};
  if (row < 0 || row >= BAND_BOX_ROWS) return tile_coords(b);
  // Called for its side effect: row_areas is brought up to date before it is read.
  layout_now(b);
  return b->state.row_areas[row];
}
