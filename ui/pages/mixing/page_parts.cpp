/*
 * Creates the shared pieces of the processing pages and fixes their sizes, colours and flex
 * settings. Each function builds on the toolkit's box or value box, attaches it to the caller's
 * parent and returns it, keeping no state. Callers fill in the texts, and for buttons the click
 * handlers.
 */
#include "ui/pages/mixing/page_parts.h"

#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/value_box.h"

namespace {

constexpr uint16_t BUTTON_BG = 0x39E8;
constexpr uint16_t BUTTON_BORDER = 0x52CB;
constexpr uint16_t ACTIVE_BG = 0xFA08;
constexpr uint16_t BACK_PRESSED = 0x051F;
constexpr uint16_t PAGE_BG = 0x2966;

}  // namespace

Box* page_parts_plain_box(QWidget* parent, int32_t width, int32_t height) {
  Box* b = new Box(parent);
  box_style(b, width, height, 0, OPA_TRANSP, 0, 0, 0);
  b->set_scrollable(false);
  b->set_clickable(false);
  return b;
}

Box* page_parts_skeleton(Box* page) {
  box_style(page, pct(100), pct(100), 0, OPA_COVER, PAGE_BG, 0, 0);
  page->set_pad_top(1);
  page->set_pad_bottom(1);
  page->set_pad_right(3);
  flex_style(page, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  page->set_scrollable(false);

  // The grow factor hands this column the row width that the page's other children leave over.
  Box* left = page_parts_plain_box(page, -1, pct(100));
  obj_set_flex_grow(left, 1);
  left->set_pad_all(4);
  // Must follow set_pad_all, which would put the 4 px back on the right side.
  left->set_pad_right(0);
  flex_style(left, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  return left;
}

Box* page_parts_text_button(QWidget* parent, bool checkable) {
  Box* b = new Box(parent);
  box_style(b, pct(100), 48, 0, OPA_COVER, BUTTON_BG, 0, 2);
  b->set_border_color(BUTTON_BORDER);
  // A checkable button gets no pressed colour, so its red tells only the checked state.
  b->set_bg_color(ACTIVE_BG, checkable ? STATE_CHECKED : STATE_PRESSED);
  b->set_text_color(COLOR_WHITE);
  b->set_text_align(TEXT_ALIGN_CENTER);
  label_center_vertically(b);
  b->set_clickable(true);
  b->set_scrollable(false);
  b->set_checkable(checkable);
  return b;
}

ValueBox* page_parts_value_box(QWidget* parent, const char* initial, int32_t min_width) {
  ValueBox* v = value_box_create(parent);
  obj_set_height(v, pct(100));
  obj_set_flex_grow(v, 1);
  if (min_width > 0) obj_set_min_width(v, min_width);
  // Either font pointer may be null; the box then keeps the font it was created with.
  if (font_20) v->set_text_font(*font_20);
  if (font_24) value_box_set_value_font(v, *font_24);
  value_box_set_value(v, initial);
  return v;
}

Image* page_parts_back_image(Box* column, EventCb on_click, void* user_data) {
  Image* back = new Image(column);
  back->set_src(image_get("res/common/img_back.png"));
  back->set_pad_top(12);
  back->set_pad_bottom(12);
  back->set_pad_right(48);
  back->set_img_recolor(BACK_PRESSED, STATE_PRESSED);
  back->set_img_recolor_opa(OPA_COVER, STATE_PRESSED);
  back->set_clickable(true);
  // Outside the layout, the column's flex neither moves the image nor reserves room for it, so the
  // corner alignment below holds.
  obj_set_ignore_layout(back, true);
  obj_align(back, ALIGN_TOP_LEFT, 0, 0);
  back->add_event_cb(on_click, EVENT_CLICKED, user_data);
  return back;
}
