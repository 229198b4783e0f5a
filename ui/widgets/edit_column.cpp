/*
 * Builds a narrow column with a plus button, an arrow area and a minus button, and turns clicks,
 * holds and vertical drags into single steps of +1 or -1. Both kinds of input end in send_step,
 * which hands each step to the record's own callback or, if none is set, to page_encoder. The
 * event callbacks get the EditColumn record as user data, so it has to outlive the widgets'
 * events; the delete event of the outer box frees it. A drag runs as begin, move, end and keeps
 * its state in dragging and last_y.
 */
#include "ui/widgets/edit_column.h"

#include <cstdlib>

#include "ui/shell/page.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/pressable.h"
#include "ui/toolkit/style_helpers.h"

namespace {

constexpr uint16_t BUTTON_BG = 0x39E8;
constexpr uint16_t BUTTON_BORDER = 0x52CB;
constexpr uint16_t PRESSED_BG = 0xFA08;
constexpr uint16_t ARROW_LIT = 0x07E0;
constexpr uint8_t ARROW_DIM_OPA = 76;
constexpr int COLUMN_W = 100;
constexpr int BUTTON_H = 48;

void send_step(EditColumn* c, int delta) {
  if (c->step)
    c->step(0, delta);
  else
    page_encoder(0, delta);
}

void on_plus(Event* e) { send_step(static_cast<EditColumn*>(e->user_data), +1); }
void on_minus(Event* e) { send_step(static_cast<EditColumn*>(e->user_data), -1); }

// Gives 0 when the box has no current press to take a point from.
int pointer_y(Box* box) { return box->pressable() ? box->pressable()->point().y() : 0; }

void on_arrows_pressed(Event* e) {
  edit_column_drag_begin(static_cast<EditColumn*>(e->user_data), pointer_y(e->current_target));
}
void on_arrows_pressing(Event* e) {
  edit_column_drag_move(static_cast<EditColumn*>(e->user_data), pointer_y(e->current_target));
}
void on_arrows_released(Event* e) { edit_column_drag_end(static_cast<EditColumn*>(e->user_data)); }

// Frees the record together with the column, so a pointer kept from edit_column_create is dangling
// after this event.
void on_deleted(Event* e) { delete static_cast<EditColumn*>(e->user_data); }

Box* step_button(Box* parent, const char* text, EventCb cb, EditColumn* c) {
  Box* b = new Box(parent);
  obj_set_size(b, pct(100), BUTTON_H);
  b->set_bg_opa(OPA_COVER);
  b->set_bg_color(BUTTON_BG);
  b->set_bg_color(PRESSED_BG, STATE_PRESSED);
  b->set_border_width(2);
  b->set_border_color(BUTTON_BORDER);
  b->set_radius(0);
  b->set_text_color(COLOR_WHITE);
  b->set_text_align(TEXT_ALIGN_CENTER);
  if (font_32) b->set_text_font(*font_32);
  b->set_text(text);
  label_center_vertically(b);
  b->set_clickable(true);
  b->set_scrollable(false);
  b->add_event_cb(cb, EVENT_SHORT_CLICKED, c);
  b->add_event_cb(cb, EVENT_LONG_PRESSED_REPEAT, c);
  return b;
}

Image* arrow(Box* parent, const char* path) {
  Image* img = new Image(parent);
  img->set_src(image_get(path));
  img->set_img_opa(ARROW_DIM_OPA);
  img->set_clickable(false);
  return img;
}

// Switching off removes the recolour properties instead of setting other values, so nothing of the
// lit state stays on the images.
void light_arrows(EditColumn* c, bool on) {
  for (Image* img : {c->up, c->down}) {
    img->set_img_opa(on ? OPA_COVER : ARROW_DIM_OPA);
    if (on) {
      img->set_img_recolor(ARROW_LIT);
      img->set_img_recolor_opa(OPA_COVER);
    } else {
      img->remove_style_prop(STYLE_IMG_RECOLOR);
      img->remove_style_prop(STYLE_IMG_RECOLOR_OPA);
    }
  }
}

}  // namespace

EditColumn* edit_column_create(QWidget* parent) {
  EditColumn* c = new EditColumn;
  Box* col = new Box(parent);
  c->column = col;
  box_style(col, COLUMN_W, pct(100), 0, OPA_TRANSP, 0, 0, 0);
  flex_style(col, FLEX_FLOW_COLUMN, FLEX_ALIGN_SPACE_BETWEEN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 2);
  col->set_scrollable(false);
  col->set_clickable(false);
  col->add_event_cb(on_deleted, EVENT_DELETE, c);

  c->plus = step_button(col, "+", on_plus, c);

  c->arrows = new Box(col);
  box_style(c->arrows, pct(100), -1, 0, OPA_COVER, BUTTON_BG, 0, 0);
  flex_style(c->arrows, FLEX_FLOW_COLUMN, FLEX_ALIGN_SPACE_AROUND, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, -1);
  c->arrows->set_scrollable(false);
  c->arrows->set_clickable(true);
  c->arrows->add_event_cb(on_arrows_pressed, EVENT_PRESSED, c);
  c->arrows->add_event_cb(on_arrows_pressing, EVENT_PRESSING, c);
  c->arrows->add_event_cb(on_arrows_released, EVENT_RELEASED, c);
  // A lost press ends the drag as a release does; without it dragging would stay true and the
  // arrows would stay lit.
  c->arrows->add_event_cb(on_arrows_released, EVENT_PRESS_LOST, c);
  c->up = arrow(c->arrows, "res/assets/arrow/img_arrow_up.png");
  c->down = arrow(c->arrows, "res/assets/arrow/img_arrow_down.png");

  c->minus = step_button(col, "-", on_minus, c);
  return c;
}

void edit_column_set_sensitivity(EditColumn* column, int pixels) {
  if (column) column->sensitivity = pixels;
}

void edit_column_drag_begin(EditColumn* c, int y) {
  c->dragging = true;
  c->last_y = y;
  light_arrows(c, true);
}

void edit_column_drag_move(EditColumn* c, int y) {
  if (!c->dragging) return;
  // The default of 0, or a negative setting, becomes 1 here because the next line divides by it.
  if (c->sensitivity <= 0) c->sensitivity = 1;
  const int steps = (y - c->last_y) / c->sensitivity;
  if (steps == 0) return;
  // Moves on by whole steps, so leftover pixels count towards the next move. With sensitivity 10
  // and last_y 100, a move to 75 gives -25 / 10 = -2 steps: last_y becomes 80, +1 is sent twice
  // and 5 pixels remain.
  c->last_y += steps * c->sensitivity;
  // Down the screen lowers the value.
  const int delta = steps > 0 ? -1 : +1;
  for (int i = 0; i < std::abs(steps); ++i) send_step(c, delta);
}

void edit_column_drag_end(EditColumn* c) {
  if (!c->dragging) return;
  c->dragging = false;
  light_arrows(c, false);
}
