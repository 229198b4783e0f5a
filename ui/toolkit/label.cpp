/*
 * Makes a Box passive and content-sized, then sets its text.
 */
#include "ui/toolkit/label.h"

Label::Label(QWidget* parent, const char* text) : Box(parent) {
  clear_flag(FLAG_CLICKABLE | FLAG_SCROLLABLE);
  obj_set_size(this, SIZE_CONTENT, SIZE_CONTENT);
  set_text(text);
}
