#pragma once
#include "ui/toolkit/box.h"

// A text. Content-sized and not clickable unless told otherwise; with a fixed width the
// text wraps (LONG_MODE_WRAP), is cut with an ellipsis (DOT) or clipped (CLIP).
class Label : public Box {
 public:
  explicit Label(QWidget* parent = nullptr, const char* text = "");
};
