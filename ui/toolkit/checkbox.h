#pragma once
#include "ui/toolkit/box.h"

// A check box with its text: a square mark (PART_INDICATOR, one text line high) that is
// filled and ticked when checked, then the text. Toggles on release, sends
// EVENT_VALUE_CHANGED; content-sized.
class Checkbox : public Box {
 public:
  explicit Checkbox(QWidget* parent = nullptr, const char* text = "");
  QRect indicator_rect() const;
  // Without the tick the checked mark is only its filled indicator (radio buttons).
  void set_tick(bool on) {
    tick_ = on;
    update();
  }

 private:
  bool tick_ = true;

 protected:
  QSize self_size(int content_width) const override;
  void draw_content(QPainter& painter) override;
};
