#include "ui/toolkit/box.h"

#include <algorithm>

#include "ui/toolkit/flex_layout.h"

// A box in the layout: made with the FlexLayout of its children, its flex settings, and
// the size its content needs. It gives the geometry functions (obj.h) and the box's own
// files (BoxParts) what they ask of a box's size and layout.

namespace {

// ObjClass entries; each is asked only of boxes.
ObjProps* obj_box_props(const QWidget* w) {
  Box* b = box_cast(const_cast<QWidget*>(w));
  return b ? &b->props() : nullptr;
}
QSize obj_box_content_size(const QWidget* w, int for_width) {
  return static_cast<const Box*>(w)->content_size(for_width);
}
int32_t obj_box_ext_draw_size(const QWidget* w) { return static_cast<const Box*>(w)->ext_draw_size(); }
bool obj_box_accepts_input(const QWidget* w) { return static_cast<const Box*>(w)->accepts_input(); }
QPoint obj_box_scroll_offset(const QWidget* w) {
  const Box* b = static_cast<const Box*>(w);
  return QPoint(b->scroll.x, b->scroll.y);
}

const ObjClass kBoxObjClass = {
    obj_box_props, obj_box_content_size, obj_box_ext_draw_size, obj_box_accepts_input, obj_box_scroll_offset,
};

// The content box of the children: inside the padding and the border.
void layout_inset_changed(Box* box) {
  FlexLayout* l = box->flex_layout();
  const int bw = box->border_width();
  l->set_inset(box->pad_left() + bw, box->pad_top() + bw, box->pad_right() + bw, box->pad_bottom() + bw);
  l->set_gap(box->style_prop(STYLE_PAD_ROW), box->style_prop(STYLE_PAD_COLUMN));
}

}  // namespace

Box::Box(QWidget* parent) : QWidget(parent) {
  // The layers below reach boxes through these tables: in place before anything asks.
  obj_set_class(&kBoxObjClass);
  box_parts.inset_changed = layout_inset_changed;
  setFocusPolicy(Qt::NoFocus);
  props_.w = BOX_DEFAULT_SIZE;
  props_.h = BOX_DEFAULT_SIZE;
  resize(BOX_DEFAULT_SIZE, BOX_DEFAULT_SIZE);
  layout_ = new FlexLayout(this);
  if (parent) {
    // A plain parent widget (the screen) gets a layout too, so that sizes in % and
    // aligns follow it.
    if (!box_cast(parent) && !parent->layout()) new FlexLayout(parent);
    show();
    obj_layout_changed(this);
  }
}

void Box::set_flex_flow(uint8_t flow) {
  layout_->set_flow(flow);
  layout_->set_flex(true);
}

void Box::set_flex_align(FlexAlign main_place, FlexAlign cross_place, FlexAlign track_place) {
  layout_->set_align(main_place, cross_place, track_place);
}
void Box::set_flex_main_place(FlexAlign place) { layout_->set_main_place(place); }
void Box::set_flex_cross_place(FlexAlign place) { layout_->set_cross_place(place); }
void Box::set_flex_track_place(FlexAlign place) { layout_->set_track_place(place); }
void Box::set_layout_none() { layout_->set_flex(false); }

QSize Box::content_size(int for_width) const {
  const int bw = border_width();
  const int pad_w = pad_left() + pad_right() + 2 * bw;
  const int pad_h = pad_top() + pad_bottom() + 2 * bw;
  int inner_w = -1;
  if (for_width >= 0) inner_w = std::max(0, for_width - pad_w);
  else if (props_.w != SIZE_CONTENT) inner_w = std::max(0, area().width() - pad_w);
  const int inner_h = props_.h != SIZE_CONTENT ? std::max(0, area().height() - pad_h) : -1;
  const QSize self = self_size(inner_w);
  const QSize kids = layout_ ? layout_->children_extent(inner_w, inner_h) : QSize(0, 0);
  return QSize(std::max(self.width(), kids.width()) + pad_w, std::max(self.height(), kids.height()) + pad_h);
}

QSize Box::sizeHint() const { return content_size(); }
