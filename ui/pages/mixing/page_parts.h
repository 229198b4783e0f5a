#pragma once
#include <cstdint>

#include "ui/toolkit/box.h"

class Image;
class QWidget;
class ValueBox;

// Building blocks the processing pages share, so their buttons and boxes look alike.

// A transparent, unclickable container.
Box* page_parts_plain_box(QWidget* parent, int32_t width, int32_t height);
// The processing pages' skeleton: styles the page (its background, a flex row) and returns
// its growing left column; the strip column goes to the right of it.
Box* page_parts_skeleton(Box* page);
// "复位" / "直通": full width, 48 px high, bordered; red while pressed, or while checked
// when `checkable`.
Box* page_parts_text_button(QWidget* parent, bool checkable);
// A value box filling its row's height and growing, at least `min_width` wide (0: no minimum).
ValueBox* page_parts_value_box(QWidget* parent, const char* initial, int32_t min_width);
// The back image at the top-left corner of a button column, outside its layout.
Image* page_parts_back_image(Box* column, EventCb on_click, void* user_data);
