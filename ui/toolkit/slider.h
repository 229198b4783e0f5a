#pragma once
#include "ui/toolkit/bar.h"

// A bar with a knob (PART_KNOB, sized by the track thickness plus the knob's padding)
// that follows the pointer while pressed and sends EVENT_VALUE_CHANGED on every change.
// The drag stays with the slider (it never scrolls its parents). The knob may reach past
// the track; the widget draws it in its extended drawing area.
class Slider : public Bar {
 public:
  explicit Slider(QWidget* parent = nullptr);
  bool dragging() const { return dragging_; }
  QRect knob_rect() const;

 protected:
  void class_event(Event* event) override;
  void draw_content(QPainter& painter) override;
  void resizeEvent(QResizeEvent* event) override;
  void style_hook() override;

 private:
  void ext_refresh();
  void follow_pointer();
  bool dragging_ = false;
};
