/*
 * Writes the button look into a box as style values per state, which the Button constructor
 * applies to itself before it sizes to its content and sets its text.
 */
#include "ui/toolkit/button.h"

#include "ui/toolkit/color.h"
#include "ui/toolkit/theme.h"

void theme_apply_button(Box* b) {
  b->set_bg_color(THEME_RAISED);
  b->set_bg_opa(OPA_COVER);
  b->set_bg_color(THEME_RAISED_HI, STATE_PRESSED);
  b->set_bg_color(THEME_ACCENT, STATE_CHECKED);
  // Checked and pressed together have a colour of their own, so a toggle that is on still shows
  // the press.
  b->set_bg_color(THEME_ACCENT_PRESSED, STATE_CHECKED | STATE_PRESSED);
  b->set_border_width(1);
  b->set_border_color(0x6B6D);
  b->set_border_opa(OPA_50);
  b->set_border_color(THEME_ACCENT, STATE_CHECKED);
  b->set_radius(THEME_RADIUS);
  b->set_pad_hor(18);
  b->set_pad_ver(10);
  b->set_text_color(THEME_TEXT);
  b->set_text_align(TEXT_ALIGN_CENTER);
  b->set_text_opa(OPA_40, STATE_DISABLED);
  b->set_bg_opa(OPA_50, STATE_DISABLED);
}

Button::Button(QWidget* parent, const char* text) : Box(parent) {
  clear_flag(FLAG_SCROLLABLE);
  theme_apply_button(this);
  text_vcenter_ = true;
  obj_set_size(this, SIZE_CONTENT, SIZE_CONTENT);
  set_text(text);
}
