/*
 * Setters store a value and let style_changed pass the change on to the layout, the parent, the
 * text metrics and the painting; getters look the value up afresh at each call. Since no resolved
 * value is kept here, a text value set on a parent box reaches its children without being copied
 * to them. Fonts have a store and a lookup of their own beside the integer values, searched in the
 * same order.
 */
#include "ui/toolkit/box.h"

#include "ui/toolkit/color.h"
#include "ui/toolkit/theme.h"

// A box's style: its values by part and state (style.h), text values inherited from the
// parent boxes, and what a change moves (inset, shadow, text metrics).

void Box::set_style_prop(uint16_t prop, int32_t value, uint32_t selector) {
  if (style_set(&style_, prop, value, selector)) style_changed(prop);
}

bool Box::remove_style_prop(uint16_t prop, uint32_t selector) {
  if (!style_remove(&style_, prop, selector)) return false;
  style_changed(prop);
  return true;
}

void Box::set_pad_all(int32_t p, uint32_t selector) {
  set_pad_top(p, selector);
  set_pad_bottom(p, selector);
  set_pad_left(p, selector);
  set_pad_right(p, selector);
}

void Box::set_pad_hor(int32_t p, uint32_t selector) {
  set_pad_left(p, selector);
  set_pad_right(p, selector);
}

void Box::set_pad_ver(int32_t p, uint32_t selector) {
  set_pad_top(p, selector);
  set_pad_bottom(p, selector);
}

void Box::set_pad_gap(int32_t p, uint32_t selector) {
  set_pad_row(p, selector);
  set_pad_column(p, selector);
}

void Box::set_text_font(const QFont& font, uint32_t selector) {
  style_set_font(&style_, font, selector);
  style_changed(STYLE_TEXT_FONT);
}

// Looks in the part itself, then, for an inheriting property, in this box's main part and up the
// parents, where the nearest box with a value wins. Each ancestor is read in its own state, not in
// this box's, and plain widgets in between are passed over. Other properties go straight from the
// part to the default.
int32_t Box::style_prop(uint16_t prop, uint32_t part) const {
  if (const int32_t* v = style_find(style_, prop, part, state_)) return *v;
  if (style_inherits(prop)) {
    if (part != PART_MAIN) {
      if (const int32_t* v = style_find(style_, prop, PART_MAIN, state_)) return *v;
    }
    for (const QWidget* p = parentWidget(); p; p = p->parentWidget()) {
      if (const Box* b = box_cast(p)) {
        if (const int32_t* v = style_find(b->style_, prop, PART_MAIN, b->state_)) return *v;
      }
    }
  }
  return style_default(prop);
}

QFont Box::style_font(uint32_t part) const {
  if (const QFont* f = style_find_font(style_, part, state_)) return *f;
  if (part != PART_MAIN) {
    if (const QFont* f = style_find_font(style_, PART_MAIN, state_)) return *f;
  }
  for (const QWidget* p = parentWidget(); p; p = p->parentWidget()) {
    if (const Box* b = box_cast(p)) {
      if (const QFont* f = style_find_font(b->style_, PART_MAIN, b->state_)) return *f;
    }
  }
  return theme_font();
}

QColor Box::style_color(uint16_t color_prop, uint16_t opa_prop, uint32_t part) const {
  // The property's opacity is scaled by the box's effective one: 127 under 127 gives 127 * 127 /
  // 255 = 63.
  const uint8_t opa = opa_mix(static_cast<uint32_t>(style_prop(opa_prop, part)), effective_opa());
  return color_from_565(static_cast<uint16_t>(style_prop(color_prop, part)), opa);
}

void Box::style_changed(uint16_t prop) {
  if (style_is_inset(prop)) {
    // The layout needs the new inset before it is told that something changed.
    sync_layout_inset();
    obj_layout_changed(this);
  }
  if (style_is_shadow(prop) || prop == STYLE_RADIUS) parent_shadow_update(geometry());
  if (prop == STYLE_TEXT_FONT) {
    invalidate_text_metrics();
    // Boxes at any depth below may inherit this font, so their metrics are dropped as well.
    for (Box* b : findChildren<Box*>()) b->invalidate_text_metrics();
  }
  update();
  style_hook();
}

// The children's layout hears of it through the part table (box_layout.cpp).
void Box::sync_layout_inset() {
  if (layout_ && box_parts.inset_changed) box_parts.inset_changed(this);
}
