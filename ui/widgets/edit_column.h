#pragma once

class Box;
class Image;
class QWidget;

// The stepper column of the processing pages: a "+" button, an arrow column that turns a
// vertical drag into steps, and a "-" button. Every step reaches the current page as an
// encoder-0 step (+1 up, -1 down), exactly like a turn of the panel encoder, so a page
// edits its selected value in one place. "+" and "-" step on a short click and then
// repeatedly while held.

struct EditColumn {
  Box* column = nullptr;
  Box* plus = nullptr;
  Box* arrows = nullptr;
  Image* up = nullptr;
  Image* down = nullptr;
  Box* minus = nullptr;
  int sensitivity = 0;  // pixels of drag per step
  bool dragging = false;
  int last_y = 0;  // screen y where the last step was counted
  // Where the steps go; unset: the current page of the main container (page_encoder).
  void (*step)(int index, int delta) = nullptr;
};

// A 100 px wide, 100 % high column in `parent`; the record lives as long as the column.
EditColumn* edit_column_create(QWidget* parent);
// The page sets this from the selected parameter's edit hint (0 or less counts as 1).
void edit_column_set_sensitivity(EditColumn* column, int pixels);
// The drag of the arrow column, by screen y (the press, each move, the release); the
// widget's pointer events call these, tests may too.
void edit_column_drag_begin(EditColumn* column, int y);
void edit_column_drag_move(EditColumn* column, int y);
void edit_column_drag_end(EditColumn* column);
