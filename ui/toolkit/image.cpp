/*
 * Turns a Box into a passive one sized by its content.
 */
#include "ui/toolkit/image.h"

Image::Image(QWidget* parent) : Box(parent) {
  clear_flag(FLAG_CLICKABLE | FLAG_SCROLLABLE);
  obj_set_size(this, SIZE_CONTENT, SIZE_CONTENT);
}
