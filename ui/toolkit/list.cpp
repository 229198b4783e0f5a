/*
 * Builds a scrolling column whose entries are ordinary child widgets: dim section labels and
 * button rows. The list keeps no record of its entries; each is made with the list as parent,
 * which owns it, and the returned pointer is the caller's handle.
 */
#include "ui/toolkit/list.h"

#include "ui/toolkit/color.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/scroll.h"
#include "ui/toolkit/theme.h"

List::List(QWidget* parent) : Box(parent) {
  obj_set_size(this, 240, 300);
  set_bg_color(THEME_SURFACE);
  set_bg_opa(OPA_COVER);
  set_radius(THEME_RADIUS);
  set_border_width(1);
  set_border_color(THEME_BORDER);
  set_border_opa(OPA_50);
  set_pad_all(4);
  set_pad_row(0);
  set_flex_flow(FLEX_FLOW_COLUMN);
  scroll_set_dir(this, DIR_VER);
}

Label* List::add_text(const char* text) {
  Label* l = new Label(this, text);
  obj_set_width(l, pct(100));
  l->set_pad_hor(12);
  l->set_pad_top(10);
  l->set_pad_bottom(4);
  l->set_text_color(THEME_TEXT_DIM);
  l->set_bg_color(THEME_SURFACE);
  return l;
}

Box* List::add_button(const QImage& icon, const char* text) {
  Box* row = new Box(this);
  obj_set_size(row, pct(100), SIZE_CONTENT);
  row->set_flex_flow(FLEX_FLOW_ROW);
  row->set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
  row->set_pad_hor(12);
  row->set_pad_ver(11);
  row->set_pad_column(12);
  row->set_radius(4);
  // Only the pressed and checked states get a background here, so the look follows the row's state
  // without further code.
  row->set_bg_color(THEME_RAISED_HI, STATE_PRESSED);
  row->set_bg_opa(OPA_COVER, STATE_PRESSED);
  row->set_bg_color(THEME_ACCENT, STATE_CHECKED);
  row->set_bg_opa(OPA_COVER, STATE_CHECKED);
  row->set_border_side(BORDER_SIDE_BOTTOM);
  row->set_border_width(1);
  row->set_border_color(THEME_BORDER);
  row->set_border_opa(OPA_30);
  row->clear_flag(FLAG_SCROLLABLE);
  if (!icon.isNull()) {
    Image* img = new Image(row);
    img->set_src(icon);
    img->set_img_recolor(THEME_TEXT);
    img->set_img_recolor_opa(OPA_COVER);
  }
  Label* label = new Label(row, text);
  // The label takes the width the icon leaves, and that bounded width is what lets a long text end
  // in an ellipsis.
  obj_set_flex_grow(label, 1);
  label->set_long_mode(LONG_MODE_DOT);
  return row;
}

QString List::button_text(const Box* row) {
  // The first Label among the children supplies the text; an icon before it fails the cast and is
  // passed over.
  for (QObject* o : row->children()) {
    if (const Label* l = dynamic_cast<const Label*>(o)) return l->text();
  }
  return QString();
}
