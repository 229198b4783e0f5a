#pragma once
#include <QFont>
#include <cstdint>

#include "core/view/tile_geometry.h"
#include "ui/toolkit/box.h"

// A checkable tile with a title strip on top and one value below it, optionally with a
// red "P" square in the value area. It draws itself; the texts are the caller's.

constexpr size_t VALUE_BOX_TEXT_SIZE = 24;  // 23 bytes and the terminator

struct ValueBoxState {
  uint16_t title_color;  // 0xFFFF at creation
  char title[VALUE_BOX_TEXT_SIZE];
  char value[VALUE_BOX_TEXT_SIZE];
  Area value_area;  // screen coordinates, as last drawn
  bool p_mark;
};

class ValueBox : public Box {
 public:
  explicit ValueBox(QWidget* parent);
  ValueBoxState state{};

 protected:
  void draw_main(QPainter& painter) override;
};

ValueBox* value_box_create(QWidget* parent);
// Functions on something other than a value box do nothing (getters give zeros).
void value_box_set_title(Box* box, const char* text);  // at most 23 bytes are kept
void value_box_set_value(Box* box, const char* text);  // at most 23 bytes are kept
void value_box_set_p_mark(Box* box, bool on);
// Each sets the style value for the default state (the checked look stays).
void value_box_set_title_color(Box* box, uint16_t color);
void value_box_set_border_color(Box* box, uint16_t color);
void value_box_set_bg_color(Box* box, uint16_t color);
void value_box_set_value_bg_color(Box* box, uint16_t color);
void value_box_set_line_color(Box* box, uint16_t color);
void value_box_set_value_color(Box* box, uint16_t color);
void value_box_set_value_font(Box* box, const QFont& font);
// The value area on the screen (where a typed entry opens): as drawn, and kept current
// when the box has moved since.
Area value_box_area(Box* box);
ValueBox* value_box_cast(QWidget* w);
