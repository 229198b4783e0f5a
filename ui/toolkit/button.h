#pragma once
#include "ui/toolkit/box.h"

// A push button in the theme: raised grey, rounded, lighter while pressed, accent blue
// when checked (set_checkable for a toggle), dimmed when disabled. Shows its own text,
// centred; content-sized by default.
class Button : public Box {
 public:
  explicit Button(QWidget* parent = nullptr, const char* text = "");
};

// The theme's button look on any box (for boxes that pages build as buttons).
void theme_apply_button(Box* box);
