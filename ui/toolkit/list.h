#pragma once
#include <QImage>

#include "ui/toolkit/box.h"

class Label;

// A vertical list on a dark panel: section texts and full-width buttons (an optional
// icon, then the text), scrolled by dragging when longer than the panel.
class List : public Box {
 public:
  explicit List(QWidget* parent = nullptr);
  Label* add_text(const char* text);
  // The row; it sends the click family like any box. Its label is child 1 (0 with no icon).
  Box* add_button(const QImage& icon, const char* text);
  // The text of a row made by add_button.
  static QString button_text(const Box* row);
};
